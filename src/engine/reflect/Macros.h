/*
 * Applies a macro to each argument in a list and chooses between two expansions. A macro cannot
 * expand itself, so SK_FOR_EACH_HELPER leaves a delayed call behind and the nested SK_EXPAND
 * rescans carry it on.
 */
#pragma once

// Preprocessor tools for the field lists: a for-each over up to 256 arguments and a test for "(parenthesised)".

#define SK_PARENS ()
#define SK_EXPAND(...) SK_EXPAND4(SK_EXPAND4(SK_EXPAND4(SK_EXPAND4(__VA_ARGS__))))
#define SK_EXPAND4(...) SK_EXPAND3(SK_EXPAND3(SK_EXPAND3(SK_EXPAND3(__VA_ARGS__))))
#define SK_EXPAND3(...) SK_EXPAND2(SK_EXPAND2(SK_EXPAND2(SK_EXPAND2(__VA_ARGS__))))
#define SK_EXPAND2(...) SK_EXPAND1(SK_EXPAND1(SK_EXPAND1(SK_EXPAND1(__VA_ARGS__))))
#define SK_EXPAND1(...) __VA_ARGS__

#define SK_FOR_EACH(macro, ...) __VA_OPT__(SK_EXPAND(SK_FOR_EACH_HELPER(macro, __VA_ARGS__)))
// SK_FOR_EACH_AGAIN stands apart from its parentheses, so it expands only on the next rescan, when
// the helper may be used again.
#define SK_FOR_EACH_HELPER(macro, first, ...) macro(first) __VA_OPT__(SK_FOR_EACH_AGAIN SK_PARENS(macro, __VA_ARGS__))
#define SK_FOR_EACH_AGAIN() SK_FOR_EACH_HELPER

// The extra step expands the arguments before ## joins them; SK_IF needs this when its condition
// is an SK_IS_PAREN call.
#define SK_CAT(a, b) SK_CAT_(a, b)
#define SK_CAT_(a, b) a##b

// SK_IS_PAREN((x)) is 1, SK_IS_PAREN(x) is 0.
#define SK_IS_PAREN(x) SK_IS_PAREN_CHECK(SK_IS_PAREN_PROBE x)
#define SK_IS_PAREN_PROBE(...) SK_IS_PAREN_FOUND, 1
// For (x) the probe expands to two items and the second is 1; for x it stays one item, so the
// appended 0 comes second.
#define SK_IS_PAREN_CHECK(...) SK_IS_PAREN_SECOND(__VA_ARGS__, 0, )
#define SK_IS_PAREN_SECOND(first, second, ...) second

#define SK_IF(condition) SK_CAT(SK_IF_, condition)
#define SK_IF_1(then, otherwise) then
#define SK_IF_0(then, otherwise) otherwise
#define SK_UNWRAP(...) __VA_ARGS__
