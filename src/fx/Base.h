#pragma once
// Named objects of the effect engine and the libraries that hold them by name.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Names of effect objects are looked up ignoring ASCII case and never longer than this.
inline constexpr size_t kMaxObjectName = 32;

class TKovBaseObject {
  public:
    TKovBaseObject();
    virtual ~TKovBaseObject() = default;
    TKovBaseObject(const TKovBaseObject&) = delete;
    TKovBaseObject& operator=(const TKovBaseObject&) = delete;

    const std::string& Name() const { return FName; }
    virtual void SetName(std::string_view name);
    // The class name as the effect files and messages write it ("TKovMorph").
    virtual const char* ClassName() const { return "TKovBaseObject"; }
    // A new object of this object's exact class, as its default constructor makes it; lets a
    // collection copy items without knowing their classes.
    virtual std::unique_ptr<TKovBaseObject> Create() const;
    // Copies from another object. The base copies the name and fails only without a source;
    // derived classes also fail when the source is not of their class.
    virtual bool Assign(const TKovBaseObject* source);
    // Makes the object ready to run at the current time.
    virtual bool Init() { return true; }

  protected:
    // The class name without its leading T, followed by "_Default". Each constructor calls it so
    // that the most derived class names the object.
    void SetDefaultName();

  private:
    std::string FName;
};

using TKovBaseObjects = std::vector<std::unique_ptr<TKovBaseObject>>;

// An ordered list of owned objects found by name; an entry may be empty.
class TKovStaticCollection : public TKovBaseObject {
  public:
    TKovStaticCollection() { SetDefaultName(); }
    ~TKovStaticCollection() override { Clear(); }

    const char* ClassName() const override { return "TKovStaticCollection"; }
    std::unique_ptr<TKovBaseObject> Create() const override;
    bool Assign(const TKovBaseObject* source) override;
    bool Init() override;

    int32_t Count() const { return static_cast<int32_t>(Items.size()); }
    // Appends (an empty item too) and answers the index; names may repeat.
    int32_t Add(std::unique_ptr<TKovBaseObject> item);
    // The item, or none for an index outside the list.
    TKovBaseObject* GetItem(int32_t index) const;
    // The first non-empty item of that name ignoring ASCII case, or -1.
    int32_t IndexOf(std::string_view name) const;
    void Clear();
    // Calls the routine for each non-empty item in order until it answers false; answers
    // whether every call answered true.
    bool ForEach(const std::function<bool(TKovBaseObject&)>& routine) const;

  protected:
    TKovBaseObjects Items;
};

// How many times c occurs in s.
int32_t CountChar(std::string_view s, char c);

// Splits s at the delimiter. With inParentheses the text between the first "(" and the last ")"
// is split (to the end without a ")"; all of s without a "("). Parts are not trimmed: two
// delimiters in a row give an empty part. count is 0 on entry and returns the number of parts.
std::vector<std::string> SplitString(std::string_view s, char delimiter, bool inParentheses,
                                     int32_t& count);

// Numbers of effect texts, read with ParseTrimmedFloat and ParseTrimmedInteger (data/KovStrings):
// "." is the decimal separator whatever the locale, one leading sign is allowed, blanks and
// control characters around the number too. The strict forms throw a KovException naming the
// text when it is not a finite number; the lenient form answers 0 instead.
float StrToSingle(std::string_view s);
float ValSingle(std::string_view s);
int32_t StrToInt32(std::string_view s);
