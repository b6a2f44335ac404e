/*
 * Lets a block library call the program's objects through abstract classes, with the position of
 * each virtual function deciding what runs. Mix takes the host it is given, reinterprets the
 * reference as Host and calls through it; function names play no part once compiled, so a shifted
 * declaration still builds and then reaches a different function. Host hands out Pin pointers, and
 * a Pin leads back to its Host. The classes hold no data members, so the state stays in the
 * program's objects. Enums, settings records and CZMData come from the included program headers,
 * whose layout is shared and not restated here.
 */
#pragma once

// The block host, pin and block interfaces written out by hand in the slot order that block
// libraries are built against, apart from the program's own headers. A test library built from
// this header must work with the program's blocks, and the slot of every operation here must be
// the slot of the program's operation of the same name.

#include "core/settings/qzm_fs_settings.h"
#include "fbd/model/qzm_fs_fbd_interfaces.h"

namespace zm_layout {

// Pin returns a Host pointer before Host is defined, and an incomplete type is enough for that.
class Host;

class Selectable
{
public:
    // The destructor takes slots too. Under the Itanium C++ ABI used on Linux it fills two, 0 and
    // 1, so IsSelected is slot 2 and Select slot 3. Dropping it would shift every later slot by
    // two.
    virtual ~Selectable() = default;
    virtual bool IsSelected(const QString& view) = 0;
    virtual bool Select(const QString& view, bool select) = 0;
};

class Pin
{
public:
    virtual ~Pin() = default;
    virtual CZMData* Data() = 0;
    virtual CZMData* Constant() = 0;
    // Returns the pin itself so that a read can follow in one expression: Mix computes HEAD from
    // e->Update().Data()->to_double() + 1. The update has to come first, as Data() alone does not
    // ask for one.
    virtual Pin& Update() = 0;
    virtual void SetData(const CZMData& value) = 0;
    virtual void SetConstant(const CZMData& value, bool makeConstant) = 0;
    virtual bool GetConstant(CZMData& out) const = 0;
    // Mix compares this address with that of the host it was called with and returns 72 if they
    // differ. The pointer must therefore be the very address the program passes to blocks, not
    // that of another base inside the same object.
    virtual Host* GetParentFBD() const = 0;
    virtual void GetEntrySettings(Zm::CZMEntrySettings& out) const = 0;
    virtual void SetEntrySettings(const Zm::CZMEntrySettings& record) = 0;
    virtual std::string GetEntryDataAsStr(CZMDataCoding coding, bool shortArrays) const = 0;
};

using D = CZMDirection;
using Dim = CZMDataDimension;
using P = const ZMDataParams*;
using U = Zm::uint32_t;
using S = const std::string&;

// Selectable is the first and only base, so its slots precede those declared here: with slots 0 to
// 3 taken there, GetParentList is slot 4. A virtual function added to Selectable would move all of
// them. The short aliases above only rename types and leave the signatures unchanged.
class Host : public Selectable
{
public:
    virtual CZMFBDsList* GetParentList() const = 0;
    virtual bool IsDisabled() const = 0;
    virtual bool IsDisabledByCondition() const = 0;
    virtual bool IsDisabledByLink() const = 0;
    virtual bool IsOff() const = 0;
    virtual IZMDiagram* GetDiagram() const = 0;
    // Slot 10 in the Itanium count. Mix checks it against 3, the number it is registered under,
    // and also checks class_id from GetFBDSettings, which lies near the end of the table. A shift
    // between the two can thus show as code 70 even when this call is right.
    virtual U GetFBDClassID() const = 0;
    // Mix calls this first in Init, before it adds pins, because its step addresses pins by fixed
    // indices that count from an empty list.
    virtual void ClearFBDParams() = 0;
    virtual void GetFBDSize(long& width, long& height) const = 0;
    virtual bool SetFBDCaption(S text) = 0;
    // Returns std::string by value, so library and program must agree on the string's layout and
    // on the allocator that frees it, not just on the slot.
    virtual std::string GetFBDCaption() const = 0;
    virtual void SetSpecialParams(S text) = 0;
    virtual void SetSpecialID(const QStringList& ids) = 0;
    virtual std::string GetSpecialParams() const = 0;
    // Returns a reference, so a caller can change the host's list in place, unlike
    // GetSpecialParams, which returns a copy.
    virtual QStringList& GetSpecialID() = 0;
    virtual int GetNotifierNumber() const = 0;
    virtual void SetNotifierNumber(int number) = 0;
    virtual void SetValidId(bool valid) = 0;
    virtual bool GetValidId() const = 0;
    virtual QList<double> GetData() const = 0;
    virtual void SetData(const QList<double>& values) = 0;
    // A separate slot from the list overload. The number goes by reference, so an address crosses
    // the call; taking it by value would change the calling convention though callers would still
    // compile.
    virtual void SetData(const double& value) = 0;
    virtual bool isNeedUpdateData() const = 0;
    virtual void NeedUpdateData(bool need) = 0;
    virtual bool SetFBDEntriesAlignment(D d, int alignment) = 0;
    // Counts the disable pin as well. Mix has "", X1, X2, T, E and EXTRA, so 6 inputs and the text
    // "abc" give N = 100 * 6 + 3 = 603.
    virtual long GetEntryInCount() const = 0;
    virtual long GetEntryOutCount() const = 0;
    virtual CZMEntriesList* GetEntriesList(D d) const = 0;
    virtual bool SetEntryFlags(D d, int i, U flags) = 0;
    virtual bool SetEntryTitle(D d, int i, S title) = 0;
    // An empty title is legal, as on Mix's disable pin, so the returned text alone cannot tell an
    // untitled pin from a failed lookup.
    virtual std::string GetEntryTitle(D d, int i, bool* ok) = 0;
    virtual bool SetFBDDrawType(CZMFBDDrawType type) = 0;
    virtual long GetFBDIndex() const = 0;
    virtual std::string GetFBD_STProgramText(unsigned n) = 0;
    virtual std::string GetFBD_STProgramDescription(unsigned n) = 0;
    virtual std::string GetFBD_STProgramCode(unsigned n) = 0;
    virtual U DeleteFBDValueEntries(D d, int i, bool resize) = 0;
    // Overloads are told apart by their arguments and each has its own slot: Mix's three-argument
    // call for "" lands here, its five-argument calls for S and N on the next one. Swapping the
    // two declarations would compile and send each call to the other's function.
    virtual U CreateAndAddFBDValueEntry(D d, S title, unsigned flags) = 0;
    virtual U CreateAndAddFBDValueEntry(D d, S title, Dim m, double initial, unsigned flags) = 0;
    // One call makes several pins: Mix passes title "X" and count 2 and gets X1 and X2, which take
    // input indices 1 and 2. The initial value comes before the count, and swapped numbers would
    // convert silently.
    virtual U CreateAndAddFBDValuesEntry(D d, S title, Dim m, double initial, int count,
                                         unsigned flags) = 0;
    virtual U CreateAndAddFBDValueConstantEntry(D d, S title, Dim m, double value,
                                                unsigned flags) = 0;
    virtual U ReplaceOrAddFBDValueEntry(D d, int i, S title, CZMDataType type, Dim m, double value,
                                        bool resize) = 0;
    virtual U CreateAndAddFBDArrayEntry(D d, S title, unsigned flags) = 0;
    virtual U CreateAndAddFBDArrayEntry(D d, S title, Dim m, const double* values, unsigned count,
                                        unsigned flags) = 0;
    virtual U CreateAndAddFBDByteArrayEntry(D d, S title, const unsigned char* bytes,
                                            unsigned count, unsigned flags) = 0;
    virtual U CreateAndAddFBDArrayConstantEntry(D d, S title, Dim m, const double* values,
                                                unsigned count, unsigned flags) = 0;
    virtual U CreateAndAddFBDByteArrayConstantEntry(D d, S title, const unsigned char* bytes,
                                                    unsigned count, unsigned flags) = 0;
    virtual U CreateAndAddFBDStringEntry(D d, S title, unsigned flags) = 0;
    // The title and text are references to strings. Mix passes literals, so the temporaries live
    // just until the call ends, and a host that keeps the text needs its own copy.
    virtual U CreateAndAddFBDStringEntry(D d, S title, S text, unsigned flags) = 0;
    virtual U CreateAndAddFBDStringConstantEntry(D d, S title, S text, unsigned flags) = 0;
    virtual U CreateAndAddFBDDimensionConstantEntry(D d, S title, Dim m, unsigned flags) = 0;
    virtual U ResetValueEntryAsBit(D d, int i, unsigned char v) = 0;
    virtual U ResetValueEntryAsBool(D d, int i, bool v) = 0;
    virtual U ResetValueEntryAsByte(D d, int i, unsigned char v) = 0;
    virtual U ResetValueEntryAsChar(D d, int i, char v) = 0;
    virtual U ResetValueEntryAsWord(D d, int i, unsigned short v) = 0;
    virtual U ResetValueEntryAsShort(D d, int i, short v) = 0;
    virtual U ResetValueEntryAsDWord(D d, int i, unsigned v) = 0;
    virtual U ResetValueEntryAsInt(D d, int i, int v) = 0;
    // Takes long where the entry and port calls for the same width take Zm::int64_t. The type
    // belongs to the slot's signature, so it has to follow the program's declaration, not be made
    // uniform.
    virtual U ResetValueEntryAsInt64(D d, int i, long v) = 0;
    virtual U ResetValueEntryAsUInt64(D d, int i, unsigned long v) = 0;
    virtual U ResetValueEntryAsFloat(D d, int i, float v) = 0;
    virtual U ResetValueEntryAsDouble(D d, int i, double v) = 0;
    virtual U ResetValueEntryAsDataDimensionAndInitialValue(D d, int i, CZMDataType type, Dim m,
                                                            const double* values,
                                                            unsigned count) = 0;
    virtual U ResetArrayEntryAsArray(D d, int i, Dim m, const double* values, unsigned count) = 0;
    // The index goes by reference, unlike in the neighbouring calls, so the caller needs a
    // variable and must expect it to have changed afterwards.
    virtual U ResetValueEntriesAsDataDimension(D d, int& index, int n, Dim m, double value) = 0;
    virtual U ResetEntryAsLinkDimension(D d, int i, CZMDataType type, Dim m, unsigned n) = 0;
    virtual U ResetValueEntryAsLinkDimension(D d, int i, Dim m) = 0;
    virtual U ResetArrayEntryAsLinkDimension(D d, int i, Dim m, unsigned count) = 0;
    virtual U ResetEntryAsDataTypeAndDataDimensionWithZeroData(D d, int i, CZMDataType type, Dim m,
                                                               unsigned n) = 0;
    virtual U ResetValueEntryAsDataDimensionWithZeroData(D d, int i, Dim m) = 0;
    virtual U ResetArrayEntryAsDataDimensionWithZeroData(D d, int i, Dim m, unsigned count) = 0;
    virtual U ResetValueEntryAsConstant(D d, int i, Dim m, double value) = 0;
    // This and the next two take no direction, just plain int arguments, so the compiler cannot
    // notice two of them swapped.
    virtual U ResetValueEntryAsEntriesDimension_01(int w, int o) = 0;
    virtual U ResetValueEntryAsEntriesDimension_11(int w, int a, int o) = 0;
    virtual U ResetValueEntryAsEntriesDimension_21(int w, int a, int b, int o) = 0;
    // Answers with a bool, not an error code. When it is true Mix returns 0 at once, before its
    // checks and before writing any output.
    virtual bool GetValueFromDisableEntry(D d, int i, bool withLinks) = 0;
    virtual U GetEntryDataTypeAndDataDimension(D d, int i, CZMDataType& type, Dim& m,
                                               unsigned& count) = 0;
    virtual U GetValueEntryDataDimension(D d, int i, Dim& m) = 0;
    virtual U GetArrayEntryDataDimension(D d, int i, Dim& m, unsigned& length) = 0;
    virtual U GetValueFromEntryAsBit(D d, int i, unsigned char& v) = 0;
    virtual U SetValueToEntryAsBit(D d, int i, unsigned char v, bool force) = 0;
    virtual U GetValueFromEntryAsBool(D d, int i, bool& v) = 0;
    virtual U SetValueToEntryAsBool(D d, int i, bool v, bool force) = 0;
    virtual U GetValueFromEntryAsByte(D d, int i, unsigned char& v) = 0;
    virtual U SetValueToEntryAsByte(D d, int i, unsigned char v, bool force) = 0;
    virtual U GetValueFromEntryAsChar(D d, int i, char& v) = 0;
    virtual U SetValueToEntryAsChar(D d, int i, char v, bool force) = 0;
    virtual U GetValueFromEntryAsWord(D d, int i, unsigned short& v) = 0;
    virtual U SetValueToEntryAsWord(D d, int i, unsigned short v, bool force) = 0;
    virtual U GetValueFromEntryAsShort(D d, int i, short& v) = 0;
    virtual U SetValueToEntryAsShort(D d, int i, short v, bool force) = 0;
    virtual U GetValueFromEntryAsDWord(D d, int i, unsigned& v) = 0;
    virtual U SetValueToEntryAsDWord(D d, int i, unsigned v, bool force) = 0;
    virtual U GetValueFromEntryAsInt(D d, int i, int& v) = 0;
    virtual U SetValueToEntryAsInt(D d, int i, int v, bool force) = 0;
    virtual U GetValueFromEntryAsInt64(D d, int i, Zm::int64_t& v) = 0;
    virtual U SetValueToEntryAsInt64(D d, int i, Zm::int64_t v, bool force) = 0;
    virtual U GetValueFromEntryAsFloat(D d, int i, float& v) = 0;
    virtual U SetValueToEntryAsFloat(D d, int i, float v, bool force) = 0;
    // The value comes back through v and the return is a code, 0 for success. Mix sets its
    // variables to 0 beforehand and joins the codes with |, so two failures blend: 1 and 4 would
    // come out as 5, which names neither.
    virtual U GetValueFromEntryAsDouble(D d, int i, double& v) = 0;
    virtual U SetValueToEntryAsDouble(D d, int i, double v, bool force) = 0;
    virtual U GetArrayLengthFromEntryAsByteArray(D d, int i, unsigned& length) = 0;
    virtual U GetArrayFromEntryAsByteArray(D d, int i, unsigned char* bytes, unsigned& length) = 0;
    virtual U SetArrayToEntryAsByteArray(D d, int i, const unsigned char* bytes, unsigned count,
                                         bool force) = 0;
    virtual U GetValueFromEntryAsDimension(D d, int i, Dim& m) = 0;
    virtual U GetValueFromEntryAsString(D d, int i, std::string& text) = 0;
    virtual U GetValueFromEntryAnyDimensionAsDouble(D d, int i, double& v) = 0;
    // The value travels as a double whatever the pin's type, and m names the type to write. Mix
    // uses it for HEAD with dtUSINT, while S goes through SetValueToEntryAsDouble.
    virtual U SetDoubleValueToEntryByDimension(D d, int i, double v, Dim m, bool force) = 0;
    virtual U SetDoubleArrayToEntryByDimension(D d, int i, const double* values, unsigned count,
                                               Dim m, bool force) = 0;
    virtual U SetValueToPortAsBit(P p, unsigned char v, int n) = 0;
    virtual U SetValueToPortAsBool(P p, bool v, int n) = 0;
    virtual U SetValueToPortAsChar(P p, char v, int n) = 0;
    virtual U SetValueToPortAsByte(P p, unsigned char v, int n) = 0;
    virtual U GetValueFromPortAsByte(P p, unsigned char& v, int n) = 0;
    virtual U SetValueToPortAsShort(P p, short v, int n) = 0;
    virtual U SetValueToPortAsWord(P p, unsigned short v, int n) = 0;
    virtual U GetValueFromPortAsWord(P p, unsigned short& v, int n) = 0;
    virtual U SetValueToPortAsInt(P p, int v, int n) = 0;
    virtual U SetValueToPortAsDWord(P p, unsigned v, int n) = 0;
    virtual U GetValueFromPortAsDWord(P p, unsigned& v, int n) = 0;
    virtual U SetValueToPortAsInt64(P p, Zm::int64_t v, int n) = 0;
    virtual U SetValueToPortAsFloat(P p, float v, int n) = 0;
    virtual U GetValueFromPortAsFloat(P p, float& v, int n) = 0;
    virtual U SetValueToPortAsDouble(P p, double v, int n) = 0;
    virtual U GetValueFromPortAsDouble(P p, double& v, int n) = 0;
    virtual U SetArrayToPortAsByteArray(P p, const unsigned char* bytes, unsigned count, int n) = 0;
    virtual U GetArrayFromPortAsByteArray(P p, unsigned char* bytes, unsigned count, int n) = 0;
    virtual U GetValueFromPortByDimensionAsDouble(P p, double& v, Dim m, int n) = 0;
    virtual U SetDoubleValueToPortByDimension(P p, double v, Dim m, int n) = 0;
    virtual U GetDoubleArrayFromPortByDimension(P p, double* values, unsigned count, Dim m,
                                                int n) = 0;
    virtual U SetDoubleArrayToPortByDimension(P p, const double* values, unsigned count, Dim m,
                                              int n) = 0;
    // Completion is reported through done, apart from the returned code, so a caller has two
    // results to look at.
    virtual U SetCmdToPort(unsigned char a, unsigned char b, unsigned char c, unsigned char d,
                           unsigned char e, unsigned char f, bool& done) = 0;
    virtual U SetCmdToPort2(unsigned char a, unsigned char b, unsigned char c, unsigned char d,
                            unsigned char e, unsigned char f, unsigned char g, bool& done) = 0;
    virtual U GetBufFromPort(unsigned char a, unsigned short b, unsigned char c,
                             unsigned char* buffer, bool& done) = 0;
    // Gives access to the flag itself: assigning through the reference changes the host, whereas
    // IsDisabledByCondition returns a copy.
    virtual bool& DisabledByCondition() = 0;
    virtual void ResetAllEntry() = 0;
    virtual Pin* CreateEntry(D d, S title) = 0;
    // The index comes before the direction here and in InsertEntry, but after it in Entry. Mix
    // asks for index 9 with five inputs present and counts on EXTRA becoming the sixth, as its
    // draw info states 6 inputs.
    virtual Pin* GetOrAddEntry(int i, D d, S title) = 0;
    // Inserting moves the pins behind it: Mix adds S and N as outputs 0 and 1, then puts HEAD at
    // 0, so its step writes S at 1 and N at 2.
    virtual Pin* InsertEntry(int i, D d, S title) = 0;
    // Mix tests the result for null before using it and returns 72 if there is no pin.
    virtual Pin* Entry(D d, int i) = 0;
    virtual void GetFBDSettings(Zm::CZMFBDSettings& out) const = 0;
    virtual void SetFBDSettings(const Zm::CZMFBDSettings& in) = 0;
    virtual CZMFBDDrawType GetDrawType() = 0;
    virtual fbd_draw_info GetDrawInfo() = 0;
    virtual std::string GetCommentText() = 0;
    virtual bool IsEditor() = 0;
    virtual bool ShowEditor(QWidget* parent) = 0;
};

// Each call that works on a diagram block is handed its Host, so an implementation need not store
// one; Mix, which implements the program's own version of this interface, has no data members.
class Block
{
public:
    virtual ~Block() = default;
    virtual std::string GetCommentText(Host& fbd) = 0;
    // The order in which pins are created here fixes the indices the step uses later, so a change
    // in one needs the same change in the other.
    virtual void Init(Host& fbd) = 0;
    virtual fbd_draw_info GetDrawInfo(Host& fbd) = 0;
    virtual void Update(Host& fbd) = 0;
    virtual U Start(Host& fbd) = 0;
    virtual U Stop(Host& fbd) = 0;
    // The return value is the block's fault code, 0 for none, while flags is a reference the block
    // may write to.
    virtual U Execute(Host& fbd, CZMWorkingThreadMode mode, U& flags, QVariant* value) = 0;
    virtual U Reset(Host& fbd, CZMWorkingThreadMode mode, bool execute, U& flags,
                    QVariant* value) = 0;
    // Lets the block free itself: Mix is created with new inside the library and does delete this
    // here, so allocation and release stay in the same module.
    virtual void Destroy() = 0;
    virtual bool IsEditor(Host& fbd) = 0;
    virtual bool ShowEditor(Host& fbd, QWidget* parent) = 0;
};

} // namespace zm_layout
