// Module start-ups of subsystems that are not built: nothing to start.

#include "core/seams/main_init_modules.h"

ModuleStartupAnswers& moduleStartupAnswers()
{
    static ModuleStartupAnswers answers;
    return answers;
}

int initStorageModule()
{
    ++moduleStartupAnswers().storageStarts;
    return 0;
}
void initThreadDisplayDefaults() {}
void resetExportSettings() {}
void eco3_read_defaults() {}
void resetWorkPlaneDisplay() {}
void resetWorkPlaneDefaults() {}
void initVariableDefaults() {}
void initStyleParameterCallbacks() {}
int initDimensionModule() { return moduleStartupAnswers().dimension; }
void initGroupModule() {}
int initDrawingRebuildModule() { return moduleStartupAnswers().drawingRebuild; }
void initPlotSettings() {}
void resetWorkPlaneState() {}
void resetTagModule() {}
void resetHistoryEventModule() {}
void initMeasureVariableModule() {}
void setRedrawCallback(void (*)()) {}
void displayListRedraw() {}
void buildHistoryEventClassTable() {}
int prepareCurrentWorkArea() { return moduleStartupAnswers().workArea; }
void resetWorkAreaCounters() {}
void setCurrentDocumentState(int) {}
void* createTextMenu(int) { return nullptr; }
void readExchangeSettings() {}
void readExchangeOptions() {}

void eph_set_limits(int, const double*) {}
void startDisplayEngine() {}
void setDisplayBufferMode(int) {}
void eph_set_tml_validation(int) {}
void setDisplayCallbacks() {}
void resetDisplayFlags() {}
void readViewGraphicsParameters() {}
void createViewports() {}
void initViewWindows(int, int) {}
void setViewportZoomLimits(double) {}
void initHardwareDisplay() {}
void resetThreadDisplay() {}
void yr_set_view_structure(int) {}
int colorSetsBuild(const std::vector<std::string>&, const char*) { return 0; }
int applyEnvironment(const char*) { return 0; }
void setViewDefaults() {}

void createContextMenuSystem() {}
void yr_ctx_addCallback(int) {}
void yrTTipInit() {}
void initLayoutGraphics() {}
void setCursorType(int, int) {}
void setInputEcho(int, int, int, void*) {}
void setGraphicsArrowMode(int) {}
void setLayersOnOff(int, int, int, int) {}
void selSetTypes(int, const short*) {}
void readRecentFiles() {}
void createVersionService() {}
