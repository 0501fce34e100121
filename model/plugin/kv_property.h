// Property classes (entities of type 240: a name, a value type, a
// description, protection flags and limits) and properties (entities of
// type 241: one class's values attached to one owner entity), and the
// look-up of a class by name.
#pragma once

#include "model/plugin/kv_obj.h"

// Attribute codes of classes and properties.
constexpr int PCL_VALUE_TYPE = 69636;
constexpr int PROP_TEXT_SIZE = 69637;
constexpr int PROP_COUNT = 69640;
constexpr int PROP_FIRST_INT = 69656;
constexpr int PROP_CLASS = 69657;
constexpr int PROP_OWNER = 69658;
constexpr int PROP_FIRST_DOUBLE = 73730;
constexpr int PROP_TEXT = 77827;
constexpr int PCL_DESCRIPTION = 77825;

class KvPropClass : public KvObj {
public:
    void init(YrDocument* document, int handle);
    int handle() const { return handle_; }

    int isA(objType type, YrStatus* status) override;
    objType getDesc(YrStatus* status) override;
    int getInt(int id, YrStatus* status) override;
    void setInt(int id, int value, YrStatus* status) override;
    double getDouble(int id, YrStatus* status) override;
    void setDouble(int id, double value, YrStatus* status) override;
    YrString getString(int id, YrStatus* status) override;
    void setString(int id, const YrString& value, YrStatus* status) override;
    void getProperties(YrArray<YrPropertyP>& out, YrStatus* status) override;
    // A copy of the class in the target document; in its own document the
    // copy's name ends with "_".
    KvObj* clone(YrDocument* target, YrStatus* status) override;

    YrString getName(YrStatus* status);
    void setValueType(int type, YrStatus* status);
    int getValueType(YrStatus* status);
    void getUsedBy(YrArray<YrPropertyP>& out, YrStatus* status);

private:
    // Opens the class's undo step, records it, writes, and discards the
    // step when the write fails.
    template <class Write>
    void change(YrStatus* status, Write&& write);

    int handle_ = 0;
};

class KvProperty : public KvObj {
public:
    void init(YrDocument* document, int handle);
    int handle() const { return handle_; }

    int isA(objType type, YrStatus* status) override;
    objType getDesc(YrStatus* status) override;
    int getInt(int id, YrStatus* status) override;
    void setInt(int id, int value, YrStatus* status) override;
    double getDouble(int id, YrStatus* status) override;
    void setDouble(int id, double value, YrStatus* status) override;
    YrString getString(int id, YrStatus* status) override;
    void setString(int id, const YrString& value, YrStatus* status) override;
    void getProperties(YrArray<YrPropertyP>& out, YrStatus* status) override;
    KvObj* clone(YrDocument* target, YrStatus* status) override;

    int getCount(YrStatus* status);
    void getStringValues(YrArray<YrString>& out, YrStatus* status);
    void getDoubleValues(YrArray<double>& out, YrStatus* status);
    void getIntValues(YrArray<int>& out, YrStatus* status);
    // A value holding the separator byte 1 is refused (1002).
    void setStringValues(const YrArray<YrString>& values, YrStatus* status);
    void setDoubleValues(const YrArray<double>& values, YrStatus* status);
    void setIntValues(const YrArray<int>& values, YrStatus* status);
    YrPropClassP getPropClass(YrStatus* status);
    YrObjP getOwner(YrStatus* status);

private:
    // The stored value type (1-3), the class and the owner; false with the
    // status set when one cannot be read.
    bool readHead(int* type, int* propClass, int* owner, YrStatus* status);
    // The whole stored text; false (status 1007) when it cannot be read.
    bool wholeText(std::string& text, YrStatus* status);
    int countOf(int type, YrStatus* status);
    template <class T>
    void getNumbers(int wanted, YrArray<T>& out, YrStatus* status);
    template <class T>
    void setNumbers(int wanted, const YrArray<T>& values, YrStatus* status);
    // Undo step, record, write; the step is discarded when the write fails.
    void writeValues(int propClass, int owner, int count, const void* values, YrStatus* status);

    int handle_ = 0;
};

// The class of that name in the document's current work area.
__attribute__((visibility("default"))) YrPropClassP yrPropClassGetByName(KvComPtr<YrDocument> document,
                                                                      const YrString& name, YrStatus* status);
