/*
 * Tests the effect engine's base object, its static collection, and the string and number helpers
 * shared by the effect units. Each test builds objects directly and checks naming, copying through
 * Assign, the order of Init calls, lookup by name and text parsing. TRefusingObject supplies an
 * item whose Assign always fails and whose Init answers as told, so the collection's
 * all-or-nothing copy and its early stop in Init can be seen from outside. Named makes plain items
 * that carry only a name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fx/Base.h"
#include "fx/Morph.h"
#include "fx/PiecewiseFunc.h"

namespace {
// An object whose copy always fails, and which counts its initialisations.
class TRefusingObject : public TKovBaseObject {
  public:
    // InitResult is what Init answers and defaults to true, so an item fails Init only when a test
    // asks it to.
    explicit TRefusingObject(bool initResult = true) : InitResult(initResult) {}
    bool InitResult;
    // InitCalls lets a test see which items the collection reached before it stopped.
    int InitCalls = 0;
    // Makes a fresh refusing object with the default InitResult, without copying this one's
    // settings.
    std::unique_ptr<TKovBaseObject> Create() const override {
        return std::make_unique<TRefusingObject>();
    }
    // Refuses every source, so any collection copy that reaches this item fails.
    bool Assign(const TKovBaseObject*) override { return false; }
    bool Init() override {
        ++InitCalls;
        return InitResult;
    }
};

// A plain base object with only a name, enough for lookup by name.
std::unique_ptr<TKovBaseObject> Named(const std::string& name) {
    auto item = std::make_unique<TKovBaseObject>();
    item->SetName(name);
    return item;
}
}  // namespace

TEST(BaseObject, NamesAreCutToTheirFirst32Characters) {
    TKovBaseObject object;
    // The 40 characters in become the first 32, so "bcdefghi" is dropped.
    object.SetName(std::string(32, 'a') + "bcdefghi");
    EXPECT_EQ(object.Name(), std::string(32, 'a'));
}

TEST(BaseObject, NewObjectsAreNamedAfterTheirClassWithoutTheLeadingT) {
    // The default name is the class name without its leading "T" plus "_Default", e.g. TKovMorph
    // gives "KovMorph_Default".
    EXPECT_EQ(TKovBaseObject().Name(), "KovBaseObject_Default");
    EXPECT_EQ(TKovStaticCollection().Name(), "KovStaticCollection_Default");
    EXPECT_EQ(TKovPiecewiseFunc().Name(), "KovPiecewiseFunc_Default");
    EXPECT_EQ(TKovMorph().Name(), "KovMorph_Default");
    EXPECT_EQ(TKovMorphFuncLib().Name(), "KovMorphFuncLib_Default");
    // The virtual constructor makes the same class, named the same way.
    TKovConstantFunc constant;
    EXPECT_EQ(constant.Create()->Name(), "KovConstantFunc_Default");
    // The cast shows that Create makes the concrete class and not merely a base object with a
    // matching name.
    EXPECT_NE(dynamic_cast<TKovConstantFunc*>(constant.Create().get()), nullptr);
}

TEST(BaseObject, AssignCopiesTheNameAndFailsWithoutSource) {
    TKovBaseObject a, b;
    a.SetName("Spark");
    EXPECT_TRUE(b.Assign(&a));
    EXPECT_EQ(b.Name(), "Spark");
    // A null source is refused.
    EXPECT_FALSE(b.Assign(nullptr));
}

TEST(StaticCollection, IndexOfIgnoresCaseTakesTheFirstAndSkipsEmptyEntries) {
    TKovStaticCollection collection;
    // Add answers the new entry's index and takes a null entry, which leaves an empty slot at
    // index 0.
    EXPECT_EQ(collection.Add(nullptr), 0);
    EXPECT_EQ(collection.Add(Named("Trail")), 1);
    EXPECT_EQ(collection.Add(Named("trail")), 2);
    EXPECT_EQ(collection.Add(Named("Glow")), 3);
    EXPECT_EQ(collection.Count(), 4);
    // "TRAIL" matches both "Trail" and "trail" because the comparison ignores case; the lower
    // index, 1, wins, and the empty slot 0 is passed over.
    EXPECT_EQ(collection.IndexOf("TRAIL"), 1);
    EXPECT_EQ(collection.IndexOf("glow"), 3);
    EXPECT_EQ(collection.IndexOf("Missing"), -1);
    // GetItem answers null both out of range (-1 and 4, with Count 4) and for the empty slot.
    EXPECT_EQ(collection.GetItem(-1), nullptr);
    EXPECT_EQ(collection.GetItem(4), nullptr);
    EXPECT_EQ(collection.GetItem(0), nullptr);
    EXPECT_EQ(collection.GetItem(3)->Name(), "Glow");
    collection.Clear();
    EXPECT_EQ(collection.Count(), 0);
}

TEST(StaticCollection, AssignCopiesEachItemInItsOwnClassAndKeepsEmptyEntries) {
    TKovStaticCollection source;
    auto path = std::make_unique<TKovPiecewiseFunc>();
    path->SetName("Path");
    // The script gives the function one linear piece, so the copy's piece count shows its own
    // fields came along.
    path->RunScript("Set Linear; Path (0,0) (10,0);");
    source.Add(std::move(path));
    source.Add(nullptr);
    source.Add(std::make_unique<TKovMorph>("Flight", 3));

    TKovStaticCollection copy;
    ASSERT_TRUE(copy.Assign(&source));
    ASSERT_EQ(copy.Count(), 3);
    auto* copiedPath = dynamic_cast<TKovPiecewiseFunc*>(copy.GetItem(0));
    ASSERT_NE(copiedPath, nullptr);
    // The copy is a new object, not the source's pointer.
    EXPECT_NE(copiedPath, source.GetItem(0));
    EXPECT_EQ(copiedPath->Pieces.size(), 1u);
    // The empty entry stays empty at the same index, so the indexes of the copy match the source.
    EXPECT_EQ(copy.GetItem(1), nullptr);
    auto* copiedMorph = dynamic_cast<TKovMorph*>(copy.GetItem(2));
    ASSERT_NE(copiedMorph, nullptr);
    EXPECT_EQ(copiedMorph->Name(), "Flight");
    EXPECT_EQ(copiedMorph->Dim(), 3);
}

TEST(StaticCollection, AssignFailingOnTheThirdItemLeavesTheTargetEmpty) {
    TKovStaticCollection source;
    source.Add(Named("One"));
    source.Add(Named("Two"));
    source.Add(std::make_unique<TRefusingObject>());
    source.Add(Named("Four"));
    TKovStaticCollection target;
    target.Add(Named("Old"));
    // The third item refuses, and the target ends empty: neither its old item nor the two items
    // already copied remain.
    EXPECT_FALSE(target.Assign(&source));
    EXPECT_EQ(target.Count(), 0);
    // Only a collection can be copied into a collection.
    TKovBaseObject plain;
    // A plain base object as the source is refused.
    EXPECT_FALSE(target.Assign(&plain));
}

TEST(StaticCollection, InitStopsAtTheFirstItemThatFails) {
    TKovStaticCollection collection;
    auto first = std::make_unique<TRefusingObject>(true);
    auto failing = std::make_unique<TRefusingObject>(false);
    auto last = std::make_unique<TRefusingObject>(true);
    TRefusingObject* firstRef = first.get();
    TRefusingObject* lastRef = last.get();
    collection.Add(std::move(first));
    collection.Add(nullptr);
    collection.Add(std::move(failing));
    collection.Add(std::move(last));
    // The first item runs Init once, the empty slot is skipped, the failing third item stops the
    // loop, and the last is never called.
    EXPECT_FALSE(collection.Init());
    EXPECT_EQ(firstRef->InitCalls, 1);
    EXPECT_EQ(lastRef->InitCalls, 0);
}

TEST(SplitString, PartsBetweenDelimitersUntrimmed) {
    struct {
        const char* Text;
        char Delimiter;
        bool InParentheses;
        std::vector<std::string> Parts;
    } cases[] = {
        {"(1, 2,3)", ',', true, {"1", " 2", "3"}},
        {"Alpha;Beta;", ';', false, {"Alpha", "Beta", ""}},
        {"", ',', true, {}},
        {"(1,,2)", ',', true, {"1", "", "2"}},
        {"  ( 4 , 5 ) tail", ',', true, {"4 ", " 5"}},
        {"(7, 8", ',', true, {"7", " 8"}},  // no ")": to the end
        {"9,10", ',', true, {"9", "10"}},   // no "(": all of it
        {"single", ';', false, {"single"}},
    };
    for (const auto& c : cases) {
        int32_t count = 0;
        // With InParentheses only the text between "(" and ")" is split, and parts keep their
        // spaces: "  ( 4 , 5 ) tail" gives "4 " and " 5". A trailing delimiter gives an empty last
        // part, and an empty text gives none; count is set to the number of parts.
        EXPECT_EQ(SplitString(c.Text, c.Delimiter, c.InParentheses, count), c.Parts) << c.Text;
        EXPECT_EQ(count, static_cast<int32_t>(c.Parts.size())) << c.Text;
    }
    // Three commas in "a,b,,c", the empty stretch counting like any other.
    EXPECT_EQ(CountChar("a,b,,c", ','), 3);
}

TEST(Numbers, DotIsTheDecimalSeparatorAndMalformedTextIsNamed) {
    // Surrounding spaces, a plus sign and an exponent are accepted.
    EXPECT_FLOAT_EQ(StrToSingle(" 1.5 "), 1.5f);
    EXPECT_FLOAT_EQ(StrToSingle("+2"), 2.0f);
    EXPECT_FLOAT_EQ(StrToSingle("-3e2"), -300.0f);
    // A comma as decimal point, empty text, trailing characters, two signs, "nan", "inf" and 1e39
    // (too large for a float) each throw, while ValSingle answers 0 for the same texts.
    for (const char* bad : {"1,5", "", "abc", "1.5x", "+-1", "nan", "inf", "1e39"}) {
        EXPECT_THROW(StrToSingle(bad), std::exception) << bad;
        EXPECT_EQ(ValSingle(bad), 0.0f) << bad;
    }
    EXPECT_EQ(StrToInt32(" 250 "), 250);
    // A fraction, and 99999999999 (outside int32), are rejected.
    EXPECT_THROW(StrToInt32("2.5"), std::exception);
    EXPECT_THROW(StrToInt32("99999999999"), std::exception);
}
