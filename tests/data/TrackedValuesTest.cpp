// Tracked holders: which operations mark them written, how TrySet converts untyped values, and
// that collections are handed out and adopted without copies.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "data/Purchase.h"
#include "data/values/DataValue.h"
#include "data/values/DataValueDict.h"
#include "data/values/DataValueList.h"
#include "data/values/EpisodeData.h"

namespace {

using TextList = DataValueList<NullableString>;
using EpisodeHolder = DataValueDict<std::string, EpisodeData>;

TEST(DataValue, NewHolderIsCleanWithDefaultsAndEveryWriteMarksIt) {
    DataValue<int32_t> number;
    EXPECT_EQ(number.Value(), 0);
    // The mark records that a write took place, not that the value differs from before, so a new
    // holder is clean although it already has a value.
    EXPECT_FALSE(number.IsChanged());
    number.SetValue(0);
    EXPECT_TRUE(number.IsChanged()) << "writing the value it already holds still marks it";

    DataValue<NullableString> text;
    EXPECT_FALSE(text.Value().has_value()) << "a new text holder holds null";
    text.SetValue("same");
    // Clears the mark left by the first write, so that the second one, with an equal text, has to
    // set it again.
    text.Reset();
    text.SetValue("same");
    EXPECT_TRUE(text.IsChanged());
    text.Reset();
    EXPECT_FALSE(text.IsChanged());
    EXPECT_EQ(text.Value(), "same") << "Reset keeps the value";

    text.SetItChanged();
    EXPECT_TRUE(text.IsChanged());
    EXPECT_EQ(text.Value(), "same") << "SetItChanged keeps the value";
}

TEST(DataValue, HolderMadeWithAValueCountsAsWritten) {
    // A value given to the constructor counts as a write, unlike the default one. Code that needs
    // a clean holder with a chosen start must call Reset, as CheckConversions does.
    EXPECT_TRUE(DataValue<bool>(true).IsChanged());
    EXPECT_TRUE(DataValue<bool>(true).Value());
}

// One operation on a clean list holding "a" and "b"; marks is the state of the mark expected
// afterwards.
struct ListOperation {
    const char* name;
    std::function<void(TextList&)> run;
    bool marks;
};

TEST(DataValueList, ReadsLeaveItCleanAndWritesMarkIt) {
    const ListOperation operations[] = {
        {"Count", [](TextList& l) { EXPECT_EQ(l.Count(), 2u); }, false},
        {"At", [](TextList& l) { EXPECT_EQ(l.At(1), "b"); }, false},
        {"Contains", [](TextList& l) { EXPECT_TRUE(l.Contains("a")); }, false},
        {"IndexOf", [](TextList& l) { EXPECT_EQ(l.IndexOf("b"), 1); }, false},
        {"IndexOf missing", [](TextList& l) { EXPECT_EQ(l.IndexOf("z"), -1); }, false},
        {"Exists", [](TextList& l) { EXPECT_TRUE(l.Exists([](auto& s) { return s == "b"; })); },
         false},
        {"enumeration",
         [](TextList& l) {
             int n = 0;
             for (const auto& item : l) {
                 // Adds one for each item that is not null, so the total of 2 shows that both were
                 // visited and hold text.
                 n += item.has_value();
             }
             EXPECT_EQ(n, 2);
         },
         false},
        {"TryGet", [](TextList& l) { (void)l.TryGet(); }, false},
        {"SetAt", [](TextList& l) { l.SetAt(0, "a"); }, true},
        {"Add", [](TextList& l) { l.Add("c"); }, true},
        {"Insert", [](TextList& l) { l.Insert(0, "c"); }, true},
        {"Remove present", [](TextList& l) { EXPECT_TRUE(l.Remove("a")); }, true},
        {"Remove missing", [](TextList& l) { EXPECT_FALSE(l.Remove("z")); }, true},
        {"RemoveAt", [](TextList& l) { l.RemoveAt(1); }, true},
        {"Clear", [](TextList& l) { l.Clear(); }, true},
        {"SetValue", [](TextList& l) { l.SetValue(std::make_shared<StringList>()); }, true},
        {"TrySet", [](TextList& l) { EXPECT_TRUE(l.TrySet(std::make_shared<StringList>()).Ok()); },
         true},
    };
    for (const ListOperation& operation : operations) {
        // Every operation gets its own list, since many of them change the contents that the next
        // one's expectations rely on.
        TextList list;
        list.Add("a");
        list.Add("b");
        // The two Add calls have marked the list. Without this reset, a read would be reported as
        // a write.
        list.Reset();
        operation.run(list);
        // A Remove that finds nothing still marks the list, as does SetAt with the text already in
        // that place: calling a writing operation is what counts.
        EXPECT_EQ(list.IsChanged(), operation.marks) << operation.name;
    }
}

TEST(DataValueList, TryGetHandsOutTheInnerListAndSetValueAdoptsTheCallersList) {
    TextList list;
    // Taken while the list is still empty. Were it a copy, it would stay empty after the Add below
    // instead of showing one entry.
    UntypedValue earlier = list.TryGet();
    list.Add("new");
    const auto* shared = earlier.As<std::shared_ptr<StringList>>();
    ASSERT_NE(shared, nullptr);
    ASSERT_EQ((*shared)->size(), 1u);
    EXPECT_EQ((*shared)->front(), "new");

    auto mine = std::make_shared<StringList>();
    list.SetValue(mine);
    // SetValue has marked the holder, so the mark is cleared first; otherwise the last check could
    // not show what the direct push_back does.
    list.Reset();
    mine->push_back("direct");
    EXPECT_EQ(list.Count(), 1u) << "the holder shares the caller's list";
    EXPECT_FALSE(list.IsChanged()) << "changes made on the list itself bypass the mark";
}

TEST(DataValueList, TrySetOfAnythingButAListOfItsTypeFailsAndChangesNothing) {
    TextList list;
    list.Add("kept");
    list.Reset();
    // Text, null, and a list whose element type differs. The last one shows that being a list is
    // not enough: the elements must have the holder's own type.
    const UntypedValue wrong[] = {UntypedValue("text"), UntypedValue(),
                                  UntypedValue(std::make_shared<PurchaseList>())};
    for (const UntypedValue& value : wrong) {
        EXPECT_FALSE(list.TrySet(value).Ok()) << value.KindName();
        EXPECT_FALSE(list.IsChanged());
        EXPECT_EQ(list.Count(), 1u);
    }
}

// One operation on a clean dictionary with two episodes. The expected mark is that of the
// dictionary alone; holders inside its entries carry their own.
struct DictOperation {
    const char* name;
    std::function<void(EpisodeHolder&)> run;
    bool marks;
};

// Because a change inside an entry leaves the dictionary clean, a changed-fields save can send one
// marker under its own path instead of the whole dictionary. Add on an existing key refuses and
// leaves no mark, whereas Remove on a missing key does mark.
TEST(DataValueDict, ReadsAndChangesInsideEntriesLeaveItCleanAndWritesMarkIt) {
    const DictOperation operations[] = {
        {"Count", [](EpisodeHolder& d) { EXPECT_EQ(d.Count(), 2u); }, false},
        {"ContainsKey", [](EpisodeHolder& d) { EXPECT_TRUE(d.ContainsKey("episode 1")); }, false},
        {"At", [](EpisodeHolder& d) { EXPECT_EQ(d.At("episode 1").markers.Count(), 1u); }, false},
        {"Find missing", [](EpisodeHolder& d) { EXPECT_EQ(d.Find("episode 9"), nullptr); }, false},
        {"Keys", [](EpisodeHolder& d) { EXPECT_EQ(d.Keys().size(), 2u); }, false},
        {"marker inside an entry",
         [](EpisodeHolder& d) { d.Find("episode 1")->markers.Find("met")->SetValue(false); },
         false},
        {"Set", [](EpisodeHolder& d) { d.Set("episode 1", EpisodeData()); }, true},
        {"Add new", [](EpisodeHolder& d) { EXPECT_TRUE(d.Add("episode 3", EpisodeData())); }, true},
        {"Add existing", [](EpisodeHolder& d) { EXPECT_FALSE(d.Add("episode 1", EpisodeData())); },
         false},
        {"Remove present", [](EpisodeHolder& d) { EXPECT_TRUE(d.Remove("episode 2")); }, true},
        {"Remove missing", [](EpisodeHolder& d) { EXPECT_FALSE(d.Remove("episode 9")); }, true},
        {"Clear", [](EpisodeHolder& d) { d.Clear(); }, true},
        {"SetValue", [](EpisodeHolder& d) { d.SetValue(std::make_shared<EpisodeDict>()); }, true},
    };
    for (const DictOperation& operation : operations) {
        EpisodeHolder episodes;
        EpisodeData first;
        first.markers.Set("met", DataValue<bool>(true));
        // The episode is moved into the dictionary, marker included, so first must not be used
        // after this.
        episodes.Set("episode 1", std::move(first));
        episodes.Set("episode 2", EpisodeData());
        // Clears the marks that the Set calls above left, so that what is measured below comes
        // from the operation alone.
        episodes.Reset();
        operation.run(episodes);
        EXPECT_EQ(episodes.IsChanged(), operation.marks) << operation.name;
    }
}

TEST(DataValueDict, EnumeratesInTheOrderEntriesWereAddedAfterRemovals) {
    DataValueDict<std::string, EpisodeData> episodes;
    for (const char* key : {"a", "b", "c"}) {
        episodes.Add(key, EpisodeData());
    }
    episodes.Remove("b");
    episodes.Add("d", EpisodeData());
    episodes.Add("b", EpisodeData());
    // Removing b leaves a and c; d goes to the end, and b, added again, comes after it. Neither
    // takes over the freed place, which matters because documents are written in this order.
    EXPECT_EQ(episodes.Keys(), (std::vector<std::string>{"a", "c", "d", "b"}));
}

TEST(DataValueDict, TryGetHandsOutTheInnerDictionary) {
    EpisodeHolder episodes;
    // Taken before the entry is added, so finding it through this value proves that the dictionary
    // is shared and not copied.
    UntypedValue earlier = episodes.TryGet();
    episodes.Add("episode 1", EpisodeData());
    const auto* shared = earlier.As<std::shared_ptr<EpisodeDict>>();
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE((*shared)->Contains("episode 1"));
}

// One conversion case: the untyped input, whether it converts, and the expected stored value.
template <typename T>
struct Conversion {
    UntypedValue input;
    bool converts;
    // Ignored when converts is false, because the holder must then keep its start value; the
    // failing cases below fill it with a placeholder.
    T expected;
};

// Runs every case on a holder that starts clean at `start`: a success stores and marks, a
// failure leaves value and mark alone.
template <typename T>
void CheckConversions(const std::vector<Conversion<T>>& cases, T start) {
    // Pick a start that differs from the expected values: if they were equal, a conversion that
    // stored nothing would still pass the value check. The integer cases, for instance, start at
    // 7, which none of them expects.
    for (const Conversion<T>& conversion : cases) {
        DataValue<T> holder(start);
        // Construction with a value marks the holder, so the mark is cleared before the conversion
        // is tried.
        holder.Reset();
        DataResult result = holder.TrySet(conversion.input);
        // Adds the input kind and the error text to failures until the end of this pass of the
        // loop, which tells apart cases sharing the same source line.
        SCOPED_TRACE(std::string(conversion.input.KindName()) + " " + result.Error());
        EXPECT_EQ(result.Ok(), conversion.converts);
        EXPECT_EQ(holder.IsChanged(), conversion.converts);
        EXPECT_EQ(holder.Value(), conversion.converts ? conversion.expected : start);
        if (!conversion.converts) {
            EXPECT_FALSE(result.Error().empty()) << "a failure says what was wrong";
        }
    }
}

TEST(TrySet, IntegersTakeAnyWidthInRangeAndRoundHalfToEven) {
    // 2 to the power of 40 fits in 64 bits but not in 32, so it must be refused and not cut down
    // to its low bits.
    const int64_t big = int64_t{1} << 40;
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and the negatives mirror this.
    // The range is judged on the rounded number: 2147483647.4 rounds down to the largest int32_t
    // and is stored, while 2147483647.5 rounds up to 2147483648 and fails. Booleans and numeric
    // text are not treated as numbers.
    CheckConversions<int32_t>(
        {
            {int64_t{5}, true, 5},
            {big, false, 0},
            {int64_t{std::numeric_limits<int32_t>::min()}, true,
             std::numeric_limits<int32_t>::min()},
            {int64_t{std::numeric_limits<int32_t>::max()} + 1, false, 0},
            {2.5, true, 2},
            {3.5, true, 4},
            {-2.5, true, -2},
            {-3.5, true, -4},
            {2.4999, true, 2},
            {2.5001, true, 3},
            {2.5f, true, 2},
            {2147483647.4, true, std::numeric_limits<int32_t>::max()},
            {2147483647.5, false, 0},
            {UntypedValue(), false, 0},
            {true, false, 0},
            {"5", false, 0},
        },
        7);
}

TEST(TrySet, FloatsTakeAnyFiniteNumberInRange) {
    // A float ends near 3.4e38, so 1e300 has to fail instead of being stored as infinity.
    CheckConversions<float>(
        {
            {int64_t{3}, true, 3.0f},
            {0.25, true, 0.25f},
            {1e300, false, 0.0f},
            {UntypedValue(), false, 0.0f},
            {"1", false, 0.0f},
        },
        1.5f);
}

TEST(TrySet, BooleansTakeOnlyBooleans) {
    // Neither the number 1 nor the text "true" is accepted. This is stricter than
    // PlayerInfo::GetBoolFromJSON, which looks for true inside a text.
    CheckConversions<bool>(
        {
            {true, true, true},
            {UntypedValue(), false, false},
            {int64_t{1}, false, false},
            {"true", false, false},
        },
        false);
}

TEST(TrySet, TextsTakeTextsNullNumbersBooleansAndDateTimes) {
    // Null is a real value for text: it converts, replaces "start" with no text and marks the
    // holder, while the numeric and boolean holders refuse it. A DateTime becomes ISO text ending
    // in Z, and a list has no text form and fails.
    CheckConversions<NullableString>(
        {
            {"word", true, "word"},
            {UntypedValue(), true, std::nullopt},
            {int64_t{42}, true, "42"},
            {1.5, true, "1.5"},
            {false, true, "false"},
            {DateTime{2024, 5, 1, 10, 0, 0}, true, "2024-05-01T10:00:00Z"},
            {std::make_shared<StringList>(), false, std::nullopt},
        },
        NullableString("start"));
}

}  // namespace
