/*
 * Draws a durability bar by hiding the pieces of all its layouts, then switching on and colouring
 * those of the one layout whose piece count equals the clamped maximum.
 */
#include "raceui/CoreDurabilitySet.h"

#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "ui/ColorSet.h"
#include "ui/effects/MeshImage.h"

#include <algorithm>
#include <limits>

RECORD(DurabilityMeshImages, FIELDS(Pieces));
COMPONENT(CoreDurabilitySet, FIELDS(DurabilitySets, FullColor, EmptyColor));

void CoreDurabilitySet::SetDurability(int max, int current, bool /*flipped*/) {
    int fewest = std::numeric_limits<int>::max();
    int most = 0;
    for (const DurabilityMeshImages& set : DurabilitySets) {
        for (const engine::Ref<MeshImage>& piece : set.Pieces)
            if (MeshImage* image = piece.Get()) image->GetObject().SetActive(false);
        fewest = std::min(fewest, int(set.Pieces.size()));
        most = std::max(most, int(set.Pieces.size()));
    }
    // Without sets, `fewest` is still the largest int and `most` is 0, and std::clamp must not be
    // given a low bound above its high one.
    if (DurabilitySets.empty()) return;
    max = std::clamp(max, fewest, most);
    current = std::clamp(current, 0, max);

    const auto layout = std::find_if(DurabilitySets.begin(), DurabilitySets.end(),
                                     [max](const DurabilityMeshImages& set) { return int(set.Pieces.size()) == max; });
    // Layouts of 3 and 5 pieces leave a maximum of 4 unmatched, for example.
    if (layout == DurabilitySets.end()) return;
    for (int index = 0; index < max; ++index) {
        MeshImage* image = layout->Pieces[size_t(index)].Get();
        if (!image) continue;
        image->GetObject().SetActive(true);
        image->SetSColor(index < current ? FullColor : EmptyColor);
    }
}
