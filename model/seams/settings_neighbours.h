// What the document-settings parameters (modules 1 to 3) and the group,
// drawing-view, drafting-symbol and section-line entity parameters need of
// layers that are not built yet: the drawing layer (its own parameter
// table, scale texts, view session, prefix check, view records), the style
// and colour layers, the dimension layer's refresh steps, the group module
// and the drafting records of symbols and section lines. Each body answers
// what its owner documents for "absent"; tests replace the hooks.
#pragma once

#include <cstdint>

#include "model/seams/application_services.h"

// ---- drawing layer: own parameter table -----------------------------------------------
// The address of the drawing layer's field for a code, or null when its
// table does not bind the code (then the caller answers 0x10002).
int* drwParamInt(int code);
double* drwParamReal(int code);
char* drwParamText(int code, int* capacity);

// ---- drawing layer: scale texts ----------------------------------------------------------
// Formats a scale factor as a scale text ("1:2" for 0.5); writes at most
// length - 1 characters and a NUL. 0, or 0x10002 while there is no
// formatter (nothing written).
extern int (*drwScaleFormatHook)(double scale, int length, char* buffer);
int drwScaleFormat(double scale, int length, char* buffer);
// Parses a scale text into its factor; 0, or the parser's error code.
extern int (*drwScaleParseHook)(const char* text, double* scale);
int drwScaleParse(const char* text, double* scale);

// ---- drawing layer: the view being created and view notifications -----------------------
// The drawing layer's session state that module 2 reads: the flag and count
// of the hidden-line check and the kind of the open view definition (0: none).
struct DrwViewSession {
    int hiddenCheckFlag = 0;
    int hiddenCheckCount = 0;
    int openViewKind = 0;
};
DrwViewSession& drwViewSession();
// A view-name prefix of 32 or more characters: shows warning 112 of
// "_YR_DRF_" and answers 0x10004; else 0.
int drwPrefixCheck(const char* prefix);
// Where the drawing-layer warnings go (the user interface's warning box).
extern void (*drwWarnSink)(const char* text);
// Shows the message of that number of the group "_YR_DRF_" as a warning.
void drwWarnMsg(int number);
// Tells the drawing views that a parameter their names or scales use changed.
extern void (*drwParamChangedHook)(int code);
void drwParamChanged(int code);
// The working view's identifier; 0 while there are no views.
int drwWorkingViewId();

// ---- drawing layer: per-view settings records ---------------------------------------------
// The settings of one view of the current work area, found by its name.
struct DrwViewSettings {
    char name[256] = {};
    int mode = 0; // creation mode T_VCRMOD
    short visCol = 1, visWid = 0, visLev = 0;
    short hidCol = 3, hidWid = 0, hidLev = 0;
    short thiCol = 4, thiWid = 0, thiLev = 0;
    int keepAtt = 0;
    int viewType = 0, drfVis = 0, hidLin = 0, tanEdg = 0, hlDisp = 0, namVis = 0, alignd = 0;
    int auxDir = 0, xhOnly = 0, entVis = 0, xhsVis = 0, frozen = 0, inLoco = 0, vport = 0, sport = 0;
    int d3dVis = 0, xhCrMode = 0, lghtRep = 0, nRels = 0, nUnsct = 0, rFace = 0, ruleWord = 0;
    int nSlice = 0, symm = 0, mxsDsp = 0, xhComp = 0;
    float scale = 1, dist[3] = {}, refp[3] = {}, up[3] = {}, normal[3] = {}, win[4] = {}, border[4] = {};
    float expFac = 0, expWei = 0, rot5 = 0, rot9 = 0, rot12 = 0, dSlice = 0, brkGap = 0;
    double hl2Skip = 0;
    int hiddenCheckFlag = 0, hiddenCheckCount = 0;
};
// The record of the view named exactly name; null when none.
extern DrwViewSettings* (*drwViewSettingsFindHook)(const char* name);
DrwViewSettings* drwViewSettingsFind(const char* name);
// Marks a renamed view for update.
void viewNameRefresh(DrwViewSettings* record, int mode);
// The automotive-grid settings of a group or view; 0, or 1 when the code is
// outside the range or the entity carries none.
int agGetInt(int handle, int code, int* value);
int agSetInt(int handle, int code, int value);
int agGetReal(int handle, int code, double* value);
int agSetReal(int handle, int code, double value);
int agGetText(int handle, int code, int capacity, char* buffer);
int agSetText(int handle, int code, const char* text);

// ---- group module -------------------------------------------------------------------------
// The group object of a group entity; every call answers 0 or non-zero for
// a failure. Tests install a GroupModule; without one every call fails.
struct GroupModule {
    int (*getKind)(int handle, int* type, int* status, int* flag);
    int (*setKind)(int handle, int type, int status, int flag);
    int (*getOrig)(int handle, double orig[3]);
    int (*setOrig)(int handle, const double orig[3]);
    int (*getName)(int handle, char* buffer, int capacity);
    int (*setName)(int handle, const char* text, int notify);
};
extern const GroupModule* groupModule;
int yr_group_get_kind(int handle, int* type, int* status, int* flag);
int yr_group_set_kind(int handle, int type, int status, int flag);
int yr_group_get_orig(int handle, double orig[3]);
int yr_group_set_orig(int handle, const double orig[3]);
int yr_group_get_name(int handle, char* buffer, int capacity);
int yr_group_set_name(int handle, const char* text, int notify);
// 0 with *out 0 exactly when the group is a view group (type 2).
int ly_group_get_tipo(int handle, int* out);
// The name of a group; 0 or non-zero.
int ly_group_get_name(int handle, char* buffer, int capacity);

// ---- drafting settings of symbols and section lines ------------------------------------------
// The current drafting settings of the work area as the symbol and
// section-line parameters see them: the fields those codes address.
struct DrfSettings {
    int rap = 70, gap = 25;
    float slant = 0;
    short sipen = 2, txpen = 2;
    short xsArr = 0, xsTxt = 0, xsLty = 0, xsStl = 0, xsAtyp = 0, xsTrel = 0, xsArel = 0;
    short txQte = 0, txBold = 0, txItalic = 0, txUndlin = 0, txAutogr = 0;
    float horiGap = 0.1f, vertGap = 0.5f;
    float txSize = 3.5f, arwLen = 1.143f, ofdst1 = 2.0f, xsAlen = 1.0f, xsSize = 3.0f;
    int font = 1;
    char fontName[32] = {};
    char styleName[64] = {};
};
// The work area's current drafting settings (process-wide, one set).
DrfSettings& drfCurrentSettings();
// The packed copy of the current settings and its restore.
void dimSettingsPack(DrfSettings* packed);
void dimSettingsUnpack(const DrfSettings* packed);
// Makes an entity's stored settings current.
void lyDrfSettingsLoad(const DrfSettings* record);
// The stored records of a drafting symbol (type 197) and a section line
// (type 198); 0 or non-zero. Tests install a DrfEntityStore.
struct DrfSectionRecord {
    char name[256] = {};
    int nSlice = 0, symm = 0, mxsDsp = 0;
    float dSlice = 0;
};
struct DrfEntityStore {
    int (*symbolGet)(int handle, char viewName[256], DrfSettings* settings);
    int (*symbolRewrite)(const char viewName[256], int handle);
    int (*sectionGet)(int handle, DrfSectionRecord* section, DrfSettings* settings);
    int (*sectionRewrite)(const DrfSectionRecord* section, int handle);
};
extern const DrfEntityStore* drfEntityStore;
int ly_drf_symb_get(int handle, char viewName[256], DrfSettings* settings);
int ly_drf_symb_rewrite(const char viewName[256], int handle, int mode);
int ly_2dsect_get(int handle, DrfSectionRecord* section, DrfSettings* settings);
int ly_2dsect_rewrite(const DrfSectionRecord* section, int handle, int mode);

// ---- dimension, style and colour layers -------------------------------------------------------
// The dimension layer's derived values; nothing to derive yet.
void dimPenWordUpdate();
void dimRefLineUpdate();
void dimRefLineSet();
void dimArrowAlignRefresh();
// Whether a style edit session is open (the mirror rule needs none).
extern bool (*styleEditSessionOpenHook)();
bool styleEditSessionOpen();
// The style layer hears of a unit change; nothing to tell yet.
void styleUnitChanging();
// Offers a text or dimension style name the drafting layer does not know;
// true when the style layer takes it (none yet: false).
bool styleOfferTextStyle(const char* name);
bool styleOfferDimStyle(const char* name);
// The colour layer's new-colour dialog: true when the user added a colour.
// Without a colour layer the dialog is cancelled.
extern bool (*colorSetAddColorHook)(int flag, int mode);
bool colorSetAddColor(int flag, int mode);
void colorSetSelect(int force);
void colorSetReapply();

// ---- the optional memory library -----------------------------------------------------------------
// The process memory figure of the optional library "quantifymemory.dll"
// (loaded by name once and kept); 0 when the library or its entry is absent.
int procMemoryFigure();

// ---- user interface ---------------------------------------------------------------------------------
// Whether the main window reports measure units enabled ("enablemeasure");
// 0 while there is no main window.
extern int (*unitMeasureEnabledHook)();
int unitMeasureEnabled();
