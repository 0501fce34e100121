// The core's side of the measure-unit server: caches between the server's
// keys and the small indices stored in documents and variables, conversions
// of values between units, formatting, and the global unit state.
//
// A dimension index is the 1-based position of a dimension in the server's
// list (0: a plain number, empty key); a unit is the pair (unit index,
// dimension index), (0, 0) being no unit. Lookups never fail: a key or index
// the caches lack makes them rebuild once, then they answer their default.
#pragma once

#include <string>

#include "platform/com/com_types.h"

struct IMuManager;

// The linear unit keys by unit code 0-12.
inline constexpr int kLinearUnitCodeCount = 13;
extern const char* const linearUnitCodes[kLinearUnitCodeCount];
extern const char16_t* const linearUnitCodesW[kLinearUnitCodeCount];

// The server references: the manager, the linear converter and the inch
// unit, taken from the manager and held until the next call (null: none,
// every reference released). A failure to find the linear converter or the
// inch unit is returned; the manager is kept.
HRESULT muSetManager(IMuManager* manager);
IMuManager* muManager();

HRESULT muBuildCaches();

int muDimensionIndex(const char* key);
int muDimensionIndex(const char16_t* key);
int muUnitIndex(const char* key);
int muUnitIndex(const char16_t* key);
int muUnitDimensionIndex(const char* key);
int muUnitDimensionIndex(const char16_t* key);
std::string muDimensionName(int dimension);
std::u16string muDimensionNameW(int dimension);
std::string muUnitName(int unit, int dimension);
std::u16string muUnitNameW(int unit, int dimension);
int muUnitIsImperial(const char* key);
int muUnitIsImperial(const char16_t* key);
int muUnitIsImperialAt(int unit, int dimension);
int muUnitIsImperialAtW(int unit, int dimension);
int muLinearUnitIsImperial(int unit);
int muLinearUnitCode(const char* key);
HRESULT muCurrentDisplayUnit(short dimension, short* unit);

// Conversions (x unchanged when the server cannot give what they need).
double muConvertUnits(const char16_t* dimension, const char16_t* target, double x, const char16_t* source);
double muModelToUnit(double x, const char16_t* dimension, const char16_t* target);
double muUnitToModel(double x, const char16_t* dimension, const char16_t* source);
double muModelToUnit(double x, const char* dimension, const char* target);
double muUnitToModel(double x, const char* dimension, const char* source);
double muToBaseInDimension(double x, const char16_t* dimension);
double muFromBaseInDimension(double x, const char16_t* dimension);
double muToBaseInDimension(double x, const char* dimension);
double muFromBaseInDimension(double x, const char* dimension);
std::u16string muFormatValue(double x, const char16_t* dimension);
std::u16string muFormatValueInUnit(double x, const char16_t* dimension, const char16_t* unit);
double muLinearToDisplay(double x);
double muLinearToModel(double x);
// The formatted length into buffer (size bytes, NUL included; a text that
// does not fit is cut); returns buffer. Nothing is written when size <= 0.
char* muLengthToText(double x, char* buffer, int size);
std::string muLengthToString(double x);
double muDensityToDisplay(double x);
double muDensityToModel(double x);
double muDensityToGcc(double x);
double muDensityFromGcc(double x);
double muParseDensity(const char* text, HRESULT* failure);
std::string muFormatDensity(double x);
double muBaseToDocUnit(double x);
double muDocUnitToBase(double x);
double muInchToDocUnit(double x);
double muMmToInch(double x);
double muInchToMm(double x);

// Unit state.
int muUserUnitIndexGlobal();
void muSetUserUnitIndexGlobal(int index);
// Codes outside 0-12 are refused with the store's out-of-range code.
int muSetUserUnitByCode(int code);
int muCurrentLinearUnitIsImperial();
int muUnitSystemFlag();
void muSetUnitSystemMetric();
void muSetUnitSystemImperial();
void muSetUnitSystemFollow();
void muSelectOtherUnitSystem();
int muSetDocUnitConversion(int flag);
void muSuspendUnitInheritance();
void muResumeUnitInheritance();
bool muUnitInheritanceActive();

// Back to the initial state (caches empty, flags and counters initial).
void muResetState();
