// The document unit table: the (unit index, dimension index) pairs a
// document stores, each with the measure-unit server's keys, so that the
// indices of another installation's server can be found again when the
// document is read. It is written as a small XML text into the stream
// "DimensionTable" of the work area's storage, after the archive; it is
// read before the archive and released after every save and load.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "platform/com/unknown.h"

struct IMuManager;
struct ISequentialStream;
struct IStream;
struct yrw_area_s;

class IKVMeasureUnitPersistence {
public:
    virtual HRESULT save(ISequentialStream* stream) = 0;
    virtual HRESULT load(IStream* stream) = 0;
    virtual void registerUnit(std::int32_t unitIndex, std::int32_t dimensionIndex) = 0;
    virtual void registerDimension(std::int32_t dimensionIndex) = 0;
    virtual int currentUnitIndex(std::int32_t unitIndex, std::int32_t dimensionIndex) = 0;
    virtual int currentDimensionIndex(std::int32_t dimensionIndex) = 0;
    virtual ~IKVMeasureUnitPersistence() = default;
};

class KVMeasureUnitPersistence final : public IKVMeasureUnitPersistence {
public:
    using UnitMap = std::map<std::pair<std::int32_t, std::int32_t>, std::u16string>;
    using DimensionMap = std::map<std::int32_t, std::u16string>;

    KVMeasureUnitPersistence() = default;
    ~KVMeasureUnitPersistence() override;
    KVMeasureUnitPersistence(const KVMeasureUnitPersistence&) = delete;
    KVMeasureUnitPersistence& operator=(const KVMeasureUnitPersistence&) = delete;

    // The first failing write ends the save with its code.
    HRESULT save(ISequentialStream* stream) override;
    // Adds the entries of the text; the parser's failure is returned and
    // the entries committed before it stay.
    HRESULT load(IStream* stream) override;
    void registerUnit(std::int32_t unitIndex, std::int32_t dimensionIndex) override;
    void registerDimension(std::int32_t dimensionIndex) override;
    // 0 for dimension 0; 1 for a pair the table lacks or a key the running
    // server does not know; else the running server's index.
    int currentUnitIndex(std::int32_t unitIndex, std::int32_t dimensionIndex) override;
    int currentDimensionIndex(std::int32_t dimensionIndex) override;

    const UnitMap& units() const { return units_; }
    const DimensionMap& dimensions() const { return dimensions_; }
    UnitMap& units() { return units_; }
    DimensionMap& dimensions() { return dimensions_; }

private:
    IMuManager* manager();

    UnitMap units_;
    DimensionMap dimensions_;
    IMuManager* manager_ = nullptr; // one reference, taken on first need
};

// The table of the document that owns the area (the area itself when no
// document owns it), made empty on the first request.
KVMeasureUnitPersistence* muDocumentUnitTable(yrw_area_s* area);
// The table of the current work area's document.
KVMeasureUnitPersistence* muCurrentUnitTable();
// Writes the table of the area's document to stream and releases it: 0 or
// the failure of the save.
long muSaveUnitTable(yrw_area_s* area, IStream* stream);
// Loads the table of the area's document from stream: 0 or the failure of
// the load.
long muLoadUnitTable(yrw_area_s* area, IStream* stream);
// Releases the table of the area's document; 0.
long muReleaseUnitTable(yrw_area_s* area);

// registerUnit and currentUnitIndex on the current work area's table, for
// the writers and readers of stored pairs.
void registerUnit(std::int32_t unitIndex, std::int32_t dimensionIndex);
int currentUnitIndex(std::int32_t unitIndex, std::int32_t dimensionIndex);
