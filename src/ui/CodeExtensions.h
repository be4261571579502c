#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Text;
class Object;
class RectTransform;
struct CameraView;
} // namespace engine

class StoreProduct;

/// Who wrote a text decides whether its markup counts: the game's own texts may colour and size themselves, while
/// what players wrote (names, chat lines) is shown exactly as typed.
enum class TextAuthor { Game, Player };

/// Small operations for views; above all the one way every visible text is set, with the fixes that some
/// languages need.
class CodeExtensions {
public:
    /// Sets the text in reading order, for the layout to join, break and order (in Arabic without its vowel
    /// marks); in languages that need it with a best-fit minimum that keeps short texts on one line. Markup counts
    /// in game texts that hold "<", never in players' texts. A missing component is logged.
    static void SetText(engine::Text* text, std::string_view str, TextAuthor author = TextAuthor::Game);
    /// Whether any part of the rectangle is on the screen seen through the camera; false without one.
    static bool IsVisibleFrom(const engine::RectTransform& rect, const engine::CameraView* camera);
    template <class T>
    static void AddIfNotThere(std::vector<T>& list, const T& item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    }
    /// "/Canvas/Shop/Button"; "" for none.
    static std::string GetPath(const engine::Object* object);
    /// The product's price: in the Chinese review build the yuan of its gem pack's tier (125 for a product that is
    /// no pack), else the store's price, 0 without store data.
    static double GetLocalizedPrice(const StoreProduct* product);
    /// The price text: "¥" and the yuan in the review build, else the store's text, "" without store data.
    static std::string GetLocalizedPriceString(const StoreProduct* product);

private:
    /// The smallest size best fit may take so that a text that fits on one line at full size stays there.
    static void FixBestFitMinimum(engine::Text& text, std::string_view str);
};
