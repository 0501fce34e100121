// Start-up operations of the modules the main initialisation starts. Until
// a module is built, its start-up has nothing to start: it does nothing and
// answers 0.
#pragma once

#include <string>
#include <vector>

// The answers of the three start-ups whose failure ends the module
// start-up, and how often the storage module was started (tests set and
// read them until the modules exist).
struct ModuleStartupAnswers {
    int dimension = 0;
    int drawingRebuild = 0;
    int workArea = 0;
    int storageStarts = 0;
};
ModuleStartupAnswers& moduleStartupAnswers();

// Module start-up of the first document (in calling order).
int initStorageModule();
void initThreadDisplayDefaults();
void resetExportSettings();
void eco3_read_defaults();
void resetWorkPlaneDisplay();
void resetWorkPlaneDefaults();
void initVariableDefaults();
void initStyleParameterCallbacks();
int initDimensionModule();
void initGroupModule();
int initDrawingRebuildModule();
void initPlotSettings();
void resetWorkPlaneState();
void resetTagModule();
void resetHistoryEventModule();
void initMeasureVariableModule();
void setRedrawCallback(void (*redraw)());
void displayListRedraw();
void buildHistoryEventClassTable();
int prepareCurrentWorkArea();
void resetWorkAreaCounters();
void setCurrentDocumentState(int state);
// The text menus of the kinds 4106, 4148, 4149, 4150, 4152, 4153; null when
// the menu module is absent.
void* createTextMenu(int kind);
void readExchangeSettings();
void readExchangeOptions();

// The display start-up.
void eph_set_limits(int n, const double* data);
void startDisplayEngine();
void setDisplayBufferMode(int mode);
void eph_set_tml_validation(int on);
void setDisplayCallbacks();
void resetDisplayFlags();
void readViewGraphicsParameters();
void createViewports();
void initViewWindows(int first, int second);
void setViewportZoomLimits(double limit);
void initHardwareDisplay();
void resetThreadDisplay();
void yr_set_view_structure(int mode);
// Builds the colour sets from the files listed (user folder first) and
// selects the named set; 0 on success.
int colorSetsBuild(const std::vector<std::string>& files, const char* selected);
// Applies the named environment to the current document; 0 on success.
int applyEnvironment(const char* name);
// The view defaults of the reduced start-up.
void setViewDefaults();

// The main phases.
void createContextMenuSystem();
void yr_ctx_addCallback(int kind);
void yrTTipInit();
void initLayoutGraphics();
void setCursorType(int view, int type);
void setInputEcho(int view, int a, int b, void* echo);
void setGraphicsArrowMode(int mode);
void setLayersOnOff(int table, int first, int last, int operation);
void selSetTypes(int mode, const short* types);
void readRecentFiles();
void createVersionService();
