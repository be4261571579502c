#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace engine {

/// `dynamic_cast<T*>(component)`, remembered by the component's class. The interface asks every object it walks
/// for several kinds of component each frame, and a failed `dynamic_cast` walks the class tree comparing type
/// names: far too slow for that. Whether a class converts to T, and by which pointer offset, never changes for its
/// complete objects (every component is one), so the answer is kept per class in a small table of each thread's
/// own. A class that shares a slot with another is simply asked again.
template <class T, class From>
T* ComponentCast(From* component) {
    if (!component) return nullptr;
    struct Answer {
        const std::type_info* Type = nullptr;
        std::ptrdiff_t Offset = 0;
        bool Converts = false;
    };
    constexpr size_t Slots = 16;
    thread_local std::array<Answer, Slots> answers;
    const std::type_info& type = typeid(*component);
    // type_info objects sit a few dozen bytes apart: the bits above the lowest four tell them apart best.
    Answer& answer = answers[(reinterpret_cast<uintptr_t>(&type) >> 4) % Slots];
    auto* bytes = reinterpret_cast<char*>(component);
    if (answer.Type != &type) {
        T* cast = dynamic_cast<T*>(component);
        answer.Type = &type;
        answer.Converts = cast != nullptr;
        answer.Offset = cast ? reinterpret_cast<char*>(cast) - bytes : 0;
        return cast;
    }
    return answer.Converts ? reinterpret_cast<T*>(bytes + answer.Offset) : nullptr;
}

} // namespace engine
