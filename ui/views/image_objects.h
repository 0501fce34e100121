// Image objects: raster pictures placed in model space. Each document (its
// root work area) keeps an ordered list of image objects with a current
// image; the list is stored in the document's compound file by the
// participant ImageObjsLoadSave, and each image record also serves the
// work-area archive.
#pragma once

#include "platform/ole/ole.h"

#include <cstdint>
#include <list>

class yr_save_load;
struct LoadContext;
struct yrw_area_s;

struct YrImageObject {
    int source = 0;   // rasterlib bitmap handles (0 none)
    int display = 0;
    int third = 0;
    char name[256] = {};
    int width = 0, height = 0, bitsPerPixel = 0;
    double resolution = 300.0;
    double scale = 1.0;
    int loadOptions[2] = {0, 0};
    int displayWidth = 0, displayHeight = 0, displayBitsPerPixel = 0;
    int fileKind = 0;
    unsigned char shown = 1;
    std::uint32_t viewportMask = 15;
    int identifier = 0;
    float frame[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}; // x axis, y axis, normal, origin
};

struct YrImageList {
    std::list<YrImageObject> items;
    int current = -1;
};

// The list of a work area's document (created on first use with create).
YrImageList* imageListOf(const yrw_area_s* area, bool create);
YrImageList* imageListOfActiveDocument();
// Frees the bitmaps and forgets every list (tests, document close).
void imageListsClear();

YrImageObject* currentImage();
// An argument with bit 0x40000000 is an identifier (its position, -1 when
// none has it); otherwise an index not above the count, else -1.
void setCurrentImage(int indexOrIdentifier);
void appendImage();
void removeCurrentImage();
void deleteCurrentImage();
void publishImageList();
void publishImageInfo();
void moveImage(double x, double y, double z);
bool imageOrigin(double origin[3]);
void applyImageScale();
void setImageScaleFromLength(double length);
void scaleImageAbout(const double point[3], double factor);
void hideImage();
// The frame of the current image becomes the orientation of the current
// viewport when that view is linked, else the work plane.
void alignImageToView();
// Mirrors the pictures (1 left to right, 2 top to bottom, 3 both) or
// inverts their colours.
void flipImage(int mode);
void invertImage();
void setAllImagesShown(int flag);
// Parameter coupling of resolution, scaled resolution and scale.
int imageParamChanged(int code);
// Registers imageParamChanged on its parameters.
void imageParamsRegister();

// ---- the image record (shared with the work-area archive) ----
int image_count(yrw_area_s* area);
// The image after `after` (the first for null), null at the end.
YrImageObject* image_next(yrw_area_s* area, YrImageObject* after);
int image_delete(yrw_area_s* area, YrImageObject* image);
YrImageObject* image_create(yrw_area_s* area);
// Reads one image record (values up to the closing marker 244) of format
// version 3 from a stream; the external flag is that of the archive
// section and does not change the record. 0 when the picture was loaded
// and the image set; 1 when the record was damaged or the picture could
// not be loaded (the image keeps its defaults).
int image_read(YrImageObject* image, yr_save_load* stream, int external);
// Reads a record of a given format version (1-3); unit factor 1 for none.
int imageReadRecord(YrImageObject* image, yr_save_load* stream, int version, double unitFactor);
// Writes one image record: 0, or 1 when the picture could not be written.
int imageWriteRecord(const YrImageObject& image, yr_save_load* stream);

// ---- the document storage participant ----
inline constexpr CLSID CLSID_ImageObjsLoadSave = kvGuidLiteral("{0203DAD0-3FDD-11D5-96AD-000629309A5B}");
// A new participant for the images of a work area's document (reference
// count 0); context may be null.
IPersistStorage* imageObjsParticipantNew(yrw_area_s* area, const LoadContext* context);
// The failures of the last save or load of the participant (0 none).
int imageObjsLastFailures();
