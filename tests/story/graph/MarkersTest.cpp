// The five marker operations that branch conditions call, and their missing-entry rules.
#include "story/graph/Markers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "story/graph/Condition.h"

namespace Dialogue {
namespace {

// Checks the store behind branch conditions, which keeps numbers per name in FloatValue and true
// or false flags in MarkersValue. Set() takes text and decides from its form which of the two it
// changes. GreaterThan(), LessThan() and EqualTo() with a number read relationships, while
// EqualTo() with a bool reads flags. A missing relationship is created as 0 by a comparison, but a
// missing flag is not created. Condition objects run the same operations on a Markers through
// Invoke().
TEST(Markers, SetAddsNumbersToARelationshipCreatingItWhenAbsent) {
    Markers markers;
    EXPECT_TRUE(markers.Set("5", "kai"));
    // Set() adds to a number instead of replacing it: 5 + 5 gives 10, and -2 then brings it to 8.
    EXPECT_TRUE(markers.Set("5", "kai"));
    ASSERT_NE(markers.FloatValue.Find("kai"), nullptr);
    EXPECT_EQ(*markers.FloatValue.Find("kai"), 10.0f);
    EXPECT_TRUE(markers.Set("-2", "kai"));
    EXPECT_EQ(*markers.FloatValue.Find("kai"), 8.0f);
    EXPECT_TRUE(markers.MarkersValue.Empty());
}

// The loop dereferences the relationship without a check, so each row must give a number; an empty
// flag means that no entry may exist.
struct SetCase {
    const char* value;
    std::optional<float> relationship;  // "x" afterwards, from a start of 1
    std::optional<bool> flag;           // "x" afterwards, from no flag
};

TEST(Markers, SetTakesNumbersFirstThenBooleansAndIgnoresOtherText) {
    // A number is added to the starting 1, so "1e2" gives 101, and "1" counts as a number rather
    // than as true. Surrounding blanks are ignored. Hex, a decimal comma, trailing words, "nan",
    // "inf" and a value too large for a float, such as "1e999", change nothing.
    const SetCase cases[] = {
        {"True", 1.0f, true},    {"false", 1.0f, false}, {"  tRuE\t", 1.0f, true},
        {"yes", 1.0f, {}},       {"", 1.0f, {}},         {"1", 2.0f, {}},
        {"+2.5", 3.5f, {}},      {" -0.5 ", 0.5f, {}},   {".5", 1.5f, {}},
        {"2.", 3.0f, {}},        {"1e2", 101.0f, {}},    {"1E-1", 1.1f, {}},
        {"0x10", 1.0f, {}},      {"1,5", 1.0f, {}},      {"5 kai", 1.0f, {}},
        {"nan", 1.0f, {}},       {"inf", 1.0f, {}},      {"1e999", 1.0f, {}},
        {"e5", 1.0f, {}},        {"1e", 1.0f, {}},       {"--1", 1.0f, {}},
        {"truefalse", 1.0f, {}}, {"T", 1.0f, {}},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.value);
        // A new store for each row, or the sums would run on from one row to the next.
        Markers markers;
        markers.FloatValue.Set("x", 1.0f);
        // True even for text that is ignored: the result does not say whether anything was stored.
        EXPECT_TRUE(markers.Set(c.value, "x"));
        EXPECT_EQ(*markers.FloatValue.Find("x"), *c.relationship);
        const bool* flag = markers.MarkersValue.Find("x");
        EXPECT_EQ(flag != nullptr, c.flag.has_value());
        if (flag != nullptr && c.flag) {
            EXPECT_EQ(*flag, *c.flag);
        }
    }
}

TEST(Markers, ComparisonsAgainstAMissingRelationshipCompareWithZeroAndRecordIt) {
    struct Case {
        Condition condition;
        bool expected;
    };
    // The stored value stands on the left: GreaterThan(-1) asks whether 0 > -1, which is true,
    // while GreaterThan(0) asks 0 > 0, which is false.
    const Case cases[] = {
        {Condition::GreaterThan(0.0f, "leo"), false}, {Condition::GreaterThan(-1.0f, "leo"), true},
        {Condition::LessThan(0.0f, "leo"), false},    {Condition::LessThan(0.5f, "leo"), true},
        {Condition::EqualTo(0.0f, "leo"), true},      {Condition::EqualTo(1.0f, "leo"), false},
    };
    for (const Case& c : cases) {
        // Has to be new for each case, since the comparison itself adds "leo" and the entry would
        // no longer be missing.
        Markers markers;
        EXPECT_EQ(c.condition.Invoke(markers), c.expected) << c.condition.CallName();
        ASSERT_NE(markers.FloatValue.Find("leo"), nullptr) << c.condition.CallName();
        EXPECT_EQ(*markers.FloatValue.Find("leo"), 0.0f);
    }
}

TEST(Markers, ComparisonsAgainstAStoredRelationship) {
    Markers markers;
    markers.FloatValue.Set("kai", 3.0f);
    // Both orderings are strict, so with 3 stored neither GreaterThan(3) nor LessThan(3) holds.
    EXPECT_FALSE(markers.GreaterThan(3.0f, "kai"));
    EXPECT_TRUE(markers.GreaterThan(2.5f, "kai"));
    EXPECT_TRUE(markers.EqualTo(3.0f, "kai"));
    EXPECT_FALSE(markers.LessThan(3.0f, "kai"));
    EXPECT_TRUE(markers.LessThan(3.5f, "kai"));
    EXPECT_FALSE(markers.EqualTo(3.0f, "Kai"));  // names are case-sensitive: a new 0 entry
    EXPECT_EQ(markers.FloatValue.Count(), 2u);
}

TEST(Markers, FlagEqualityIsFalseForAFlagNeverSetAndAddsNothing) {
    Markers markers;
    // A flag that was not set is not the same as false: comparing it with either value fails, and
    // no entry appears in either map.
    EXPECT_FALSE(markers.EqualTo(false, "met_kai"));
    EXPECT_FALSE(markers.EqualTo(true, "met_kai"));
    EXPECT_TRUE(markers.MarkersValue.Empty());
    EXPECT_TRUE(markers.FloatValue.Empty());

    markers.Set("false", "met_kai");
    EXPECT_TRUE(markers.EqualTo(false, "met_kai"));
    EXPECT_FALSE(markers.EqualTo(true, "met_kai"));
}

TEST(Markers, RelationshipOrZeroReadsWithoutAdding) {
    Markers markers;
    markers.FloatValue.Set("kai", 4.0f);
    EXPECT_EQ(markers.RelationshipOrZero("kai"), 4.0f);
    // Gives the same 0 that a comparison would use, but leaves the store unchanged.
    EXPECT_EQ(markers.RelationshipOrZero("leo"), 0.0f);
    EXPECT_FALSE(markers.FloatValue.Contains("leo"));
}

TEST(Condition, SetConditionsAlwaysPassAndRecordTheirValue) {
    Markers markers;
    // "yes" is neither a number nor a boolean and stores nothing, yet the condition passes. The
    // next one stores true, which the last one reads from the same markers.
    EXPECT_TRUE(Condition::Set("yes", "x").Invoke(markers));
    EXPECT_TRUE(Condition::Set("true", "x").Invoke(markers));
    EXPECT_TRUE(Condition::EqualTo(true, "x").Invoke(markers));
}

}  // namespace
}  // namespace Dialogue
