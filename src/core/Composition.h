#pragma once

#include "core/PasswordRecipe.h"
#include "core/PasswordRule.h"
#include "core/RandomSource.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string>

// The composition of one password, a template over its random source so that the
// caller chooses how the draws are reached: RandomSource for any source (the window,
// whose tests bring their own), a final source's own type for draws inlined into the
// composition (the command line's writer with the kernel's source).

namespace CompositionBounds {
// The letters and the digits wait in buffers of these sizes, so a recipe beyond
// them is refused (std::out_of_range). The window's and the command line's ranges
// (length 3..20, digits 0..5) stay well inside.
inline constexpr int longestLength = 32;
inline constexpr int mostDigits = 16;
} // namespace CompositionBounds

namespace CompositionDetail {

[[noreturn]] void refuseBeyondBounds(const PasswordRecipe &recipe);

inline void checkBounds(const PasswordRecipe &recipe)
{
    if (recipe.length > CompositionBounds::longestLength || recipe.digits < 0
        || recipe.digits > CompositionBounds::mostDigits) [[unlikely]]
        refuseBeyondBounds(recipe);
}

// At most longestLength draws: length draws, or with no letters the digits and the special character.
inline constexpr std::size_t mostDraws = CompositionBounds::longestLength;

// The letters' bounds, from the first letter on.
constexpr std::array<int, CompositionBounds::longestLength> allLetterBounds()
{
    std::array<int, CompositionBounds::longestLength> bounds{};
    for (std::size_t i = 0; i < bounds.size(); ++i)
        bounds[i] = PasswordRule::letterAt(i).bound();
    return bounds;
}
inline constexpr auto letterBounds = allLetterBounds();

// The bound of each of a password's draws, in the order they are made: every
// letter, every digit, then the special character. Returns how many there are.
inline std::size_t passwordBounds(const PasswordRecipe &recipe, int *bounds)
{
    const auto letters = static_cast<std::size_t>(PasswordRule::letterCount(recipe));
    int *end = std::copy_n(letterBounds.begin(), letters, bounds);
    end = std::fill_n(end, recipe.digits, PasswordRule::digit.bound());
    if (recipe.special)
        *end++ = PasswordRule::special.bound();
    return std::size_t(end - bounds);
}

// Writes the password those draws make at text and returns its end: the letters,
// then the special character, the digit block in front of them or behind.
inline char *writeDrawn(char *text, const PasswordRecipe &recipe, const int *drawn)
{
    const auto letters = static_cast<std::size_t>(PasswordRule::letterCount(recipe));
    const auto digitCount = static_cast<std::size_t>(recipe.digits);
    const std::size_t count = letters + digitCount + (recipe.special ? 1 : 0);
    char *const letterPart = text + (recipe.digitsFirst ? digitCount : 0);
    char *const digitPart = text + (recipe.digitsFirst ? 0 : count - digitCount);
    // Round the letter cycle, so that each of its draws is known where it is used.
    constexpr auto &cycle = PasswordRule::letterCycle;
    for (std::size_t i = 0; i < letters; i += cycle.size()) {
        for (std::size_t k = 0; k < cycle.size() && i + k < letters; ++k)
            letterPart[i + k] = cycle[k].byDraw[std::size_t(drawn[i + k])];
    }
    for (std::size_t i = 0; i < digitCount; ++i)
        digitPart[i] = PasswordRule::digit.byDraw[std::size_t(drawn[letters + i])];
    if (recipe.special)
        letterPart[letters] = PasswordRule::special.byDraw[std::size_t(drawn[count - 1])];
    // With no letters the special character, if any, stands first and stays as it is.
    if (recipe.capital && letters > 0)
        letterPart[0] = PasswordRule::capital.byDraw[std::size_t(drawn[0])];
    return text + count;
}

// A source's plan for bounds it draws again and again, if it makes one.
template <typename Source>
struct DrawPlanOf
{
    struct type
    {
    };
};
template <typename Source>
requires requires
{
    typename Source::DrawPlan;
}
struct DrawPlanOf<Source>
{
    using type = typename Source::DrawPlan;
};

} // namespace CompositionDetail

// Appends one password to out, one draw after the other. Appending lets a long
// list reuse one buffer. A length over CompositionBounds::longestLength or digits
// outside 0..CompositionBounds::mostDigits throw std::out_of_range before any draw.
template <DrawSource Source>
void appendPassword(std::string &out, const PasswordRecipe &recipe, Source &random)
{
    using namespace CompositionDetail;
    checkBounds(recipe);
    int bounds[mostDraws];
    int drawn[mostDraws];
    const std::size_t count = passwordBounds(recipe, bounds);
    for (std::size_t i = 0; i < count; ++i)
        drawn[i] = random.drawBelow(bounds[i]);
    char text[mostDraws];
    out.append(text, std::size_t(writeDrawn(text, recipe, drawn) - text));
}

// Lines of one recipe's passwords, each followed by a line end, up to passwordsAtOnce
// at a time: room for lineRoom characters a password. The draws are those of
// appendPassword for one after the other, in the same order. A source that draws
// many numbers at once (the kernel's, known by its type) gets them all in one call,
// so that its words serve more than one password, and works out how once.
inline constexpr int passwordsAtOnce = 16;
inline constexpr std::size_t lineRoom = CompositionBounds::longestLength + 1;

template <DrawSource Source>
class PasswordLines
{
public:
    // Refuses a recipe beyond the bounds (std::out_of_range), before any draw.
    explicit PasswordLines(const PasswordRecipe &recipe) : m_recipe(recipe)
    {
        using namespace CompositionDetail;
        checkBounds(recipe);
        m_each = passwordBounds(recipe, m_bounds.data());
        for (std::size_t line = 1; line < std::size_t(passwordsAtOnce); ++line)
            std::copy_n(m_bounds.begin(), m_each, m_bounds.begin() + std::ptrdiff_t(line * m_each));
        if constexpr (planned)
            m_plan = Source::planDraws(std::span<const int>(m_bounds.data(), m_each * passwordsAtOnce));
    }

    // Writes count passwords (1 to passwordsAtOnce) at text and returns their end.
    char *write(char *text, int count, Source &random) const
    {
        int drawn[passwordsAtOnce * CompositionDetail::mostDraws];
        const auto lines = static_cast<std::size_t>(std::clamp(count, 0, passwordsAtOnce));
        const std::span<const int> all(m_bounds.data(), m_each * lines);
        if constexpr (planned) {
            if (lines == std::size_t(passwordsAtOnce))
                random.drawEach(m_plan, drawn);
            else
                random.drawEach(all, drawn);
        } else {
            for (std::size_t i = 0; i < all.size(); ++i)
                drawn[i] = random.drawBelow(all[i]);
        }
        for (std::size_t line = 0; line < lines; ++line) {
            text = CompositionDetail::writeDrawn(text, m_recipe, drawn + line * m_each);
            *text++ = '\n';
        }
        return text;
    }

private:
    static constexpr bool planned = requires { typename Source::DrawPlan; };
    using Plan = typename CompositionDetail::DrawPlanOf<Source>::type;

    PasswordRecipe m_recipe;
    std::size_t m_each = 0;
    std::array<int, passwordsAtOnce * CompositionDetail::mostDraws> m_bounds{};
    Plan m_plan{};
};

template <DrawSource Source>
std::string composePassword(const PasswordRecipe &recipe, Source &random)
{
    std::string password;
    password.reserve(32);
    appendPassword(password, recipe, random);
    return password;
}

// The interface's instantiation is made once, in Composition.cpp.
extern template void appendPassword<RandomSource>(std::string &, const PasswordRecipe &, RandomSource &);
extern template std::string composePassword<RandomSource>(const PasswordRecipe &, RandomSource &);
