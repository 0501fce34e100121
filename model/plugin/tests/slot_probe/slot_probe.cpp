// A plug-in that calls every operation of the application, documents and
// document interfaces by its slot position: it reads the function from the
// object's virtual table at the position the interface table gives and
// calls it with empty arguments and a status of its own, then reports what
// each call left in the status.
#include "slot_probe/slot_probe.h"

#include <type_traits>

namespace {

// Zeroed storage that reference arguments point to; the recording
// implementations do not read their arguments.
alignas(64) unsigned char scratch[4096];

template <class A>
A emptyArgument(YrStatus& status)
{
    if constexpr (std::is_same_v<A, YrStatus*>)
        return &status;
    else if constexpr (std::is_reference_v<A>)
        return *reinterpret_cast<std::remove_reference_t<A>*>(scratch);
    else if constexpr (std::is_pointer_v<A>)
        return nullptr;
    else
        return A{};
}

template <class M>
struct Slot;

template <class R, class C, class... A>
struct Slot<R (C::*)(A...)> {
    static SlotReport call(void* object, int interfaceId, int position)
    {
        C* self = static_cast<C*>(object);
        using Fn = R (*)(C*, A...);
        void** table = *reinterpret_cast<void***>(self);
        const Fn fn = reinterpret_cast<Fn>(table[position]);
        YrStatus status(SLOT_PROBE_UNTOUCHED);
        status.yrError(SLOT_PROBE_UNTOUCHED);
        SlotReport r{interfaceId, position, 0, 0, 0.0};
        if constexpr (std::is_arithmetic_v<R>)
            r.result = static_cast<double>(fn(self, emptyArgument<A>(status)...));
        else
            fn(self, emptyArgument<A>(status)...);
        r.value = status.value();
        r.yrError = status.yrError();
        return r;
    }
};

struct Entry {
    int interfaceId;
    int position;
    SlotReport (*call)(void* object, int interfaceId, int position);
};

constexpr int APP = SLOT_PROBE_APPLICATION;
constexpr int DOCS = SLOT_PROBE_DOCUMENTS;
constexpr int DOC = SLOT_PROBE_DOCUMENT;

#define KV_SLOT(Interface, id, position, name) \
    Entry{id, position, &Slot<decltype(&Interface::name)>::call}

const Entry entries[] = {
    KV_SLOT(YrApplication, APP, 3, activeDocument),
    KV_SLOT(YrApplication, APP, 4, getDocuments),
    KV_SLOT(YrApplication, APP, 5, defineUserCurveKind),
    KV_SLOT(YrApplication, APP, 6, defineUserSurfaceKind),
    KV_SLOT(YrApplication, APP, 7, menu),
    KV_SLOT(YrApplication, APP, 8, runDialog),
    KV_SLOT(YrApplication, APP, 9, dataForm),
    KV_SLOT(YrApplication, APP, 10, messageLine),
    KV_SLOT(YrApplication, APP, 11, message),
    KV_SLOT(YrApplication, APP, 12, question),
    KV_SLOT(YrApplication, APP, 13, print),
    KV_SLOT(YrApplication, APP, 14, fileDialog),
    KV_SLOT(YrApplication, APP, 15, folderDialog),
    KV_SLOT(YrApplication, APP, 16, loadPlugInModule),
    KV_SLOT(YrApplication, APP, 17, unloadPlugInModule),
    KV_SLOT(YrApplication, APP, 18, getInt),
    KV_SLOT(YrApplication, APP, 19, setInt),
    KV_SLOT(YrApplication, APP, 20, getDouble),
    KV_SLOT(YrApplication, APP, 21, setDouble),
    KV_SLOT(YrApplication, APP, 22, getString),
    KV_SLOT(YrApplication, APP, 23, setString),
    KV_SLOT(YrApplication, APP, 24, getPoint),
    KV_SLOT(YrApplication, APP, 25, setPoint),
    KV_SLOT(YrApplication, APP, 26, getVector),
    KV_SLOT(YrApplication, APP, 27, setVector),
    KV_SLOT(YrApplication, APP, 28, getEntity),
    KV_SLOT(YrApplication, APP, 29, setEntity),
    KV_SLOT(YrDocuments, DOCS, 3, setAttribute),
    KV_SLOT(YrDocuments, DOCS, 4, attribute),
    KV_SLOT(YrDocuments, DOCS, 5, previousActive),
    KV_SLOT(YrDocuments, DOCS, 6, allDocuments),
    KV_SLOT(YrDocuments, DOCS, 7, findDocument),
    KV_SLOT(YrDocuments, DOCS, 8, openDocument),
    KV_SLOT(YrDocuments, DOCS, 9, closeDocument),
    KV_SLOT(YrDocuments, DOCS, 10, closeAll),
    KV_SLOT(YrDocuments, DOCS, 11, newDocument),
    KV_SLOT(YrDocuments, DOCS, 12, reserved12),
    KV_SLOT(YrDocuments, DOCS, 13, reserved13),
    KV_SLOT(YrDocument, DOC, 3, fileName),
    KV_SLOT(YrDocument, DOC, 4, documentKind),
    KV_SLOT(YrDocument, DOC, 5, clear),
    KV_SLOT(YrDocument, DOC, 6, saveInPlace),
    KV_SLOT(YrDocument, DOC, 7, save),
    KV_SLOT(YrDocument, DOC, 8, saveAs),
    KV_SLOT(YrDocument, DOC, 9, load),
    KV_SLOT(YrDocument, DOC, 10, boundingBox),
    KV_SLOT(YrDocument, DOC, 11, showDocument),
    KV_SLOT(YrDocument, DOC, 12, isVisible),
    KV_SLOT(YrDocument, DOC, 13, refreshTree),
    KV_SLOT(YrDocument, DOC, 14, redisplay),
    KV_SLOT(YrDocument, DOC, 15, windowHandle),
    KV_SLOT(YrDocument, DOC, 16, currentViewport),
    KV_SLOT(YrDocument, DOC, 17, viewport),
    KV_SLOT(YrDocument, DOC, 18, singleViewport),
    KV_SLOT(YrDocument, DOC, 19, isSingleViewport),
    KV_SLOT(YrDocument, DOC, 20, manyViewports),
    KV_SLOT(YrDocument, DOC, 21, selectInteractively),
    KV_SLOT(YrDocument, DOC, 22, selectObjects),
    KV_SLOT(YrDocument, DOC, 23, deselectObjects),
    KV_SLOT(YrDocument, DOC, 24, inputPoints),
    KV_SLOT(YrDocument, DOC, 25, copyObject),
    KV_SLOT(YrDocument, DOC, 26, deleteObject),
    KV_SLOT(YrDocument, DOC, 27, scanObjects),
    KV_SLOT(YrDocument, DOC, 28, isLayerOn),
    KV_SLOT(YrDocument, DOC, 29, setLayerOn),
    KV_SLOT(YrDocument, DOC, 30, layerDescription),
    KV_SLOT(YrDocument, DOC, 31, setLayerDescription),
    KV_SLOT(YrDocument, DOC, 32, lightDescription),
    KV_SLOT(YrDocument, DOC, 33, colourCount),
    KV_SLOT(YrDocument, DOC, 34, colourDescription),
    KV_SLOT(YrDocument, DOC, 35, colourEntry),
    KV_SLOT(YrDocument, DOC, 36, setColourEntry),
    KV_SLOT(YrDocument, DOC, 37, createPointObject),
    KV_SLOT(YrDocument, DOC, 38, reserved38),
    KV_SLOT(YrDocument, DOC, 39, addReferencePoint),
    KV_SLOT(YrDocument, DOC, 40, addReferenceOnFace),
    KV_SLOT(YrDocument, DOC, 41, reserved41),
    KV_SLOT(YrDocument, DOC, 42, addReferenceWithValue),
    KV_SLOT(YrDocument, DOC, 43, addReferenceWithValue2),
    KV_SLOT(YrDocument, DOC, 44, reserved44),
    KV_SLOT(YrDocument, DOC, 45, reserved45),
    KV_SLOT(YrDocument, DOC, 46, addLine),
    KV_SLOT(YrDocument, DOC, 47, reserved47),
    KV_SLOT(YrDocument, DOC, 48, reserved48),
    KV_SLOT(YrDocument, DOC, 49, reserved49),
    KV_SLOT(YrDocument, DOC, 50, addArc),
    KV_SLOT(YrDocument, DOC, 51, addSurfaceFromGrid),
    KV_SLOT(YrDocument, DOC, 52, addCurveFromPoints),
    KV_SLOT(YrDocument, DOC, 53, addEllipse),
    KV_SLOT(YrDocument, DOC, 54, addOffsetSurface),
    KV_SLOT(YrDocument, DOC, 55, addOffsetCurve),
    KV_SLOT(YrDocument, DOC, 56, addSurfaceFromWeightedGrid),
    KV_SLOT(YrDocument, DOC, 57, addCurveThroughPoints),
    KV_SLOT(YrDocument, DOC, 58, createCurve3dFromUV),
    KV_SLOT(YrDocument, DOC, 59, addIsoparametricCurve),
    KV_SLOT(YrDocument, DOC, 60, addCurveOnSurface),
    KV_SLOT(YrDocument, DOC, 61, addCurveOnSurface2),
    KV_SLOT(YrDocument, DOC, 62, addPlane),
    KV_SLOT(YrDocument, DOC, 63, reserved63),
    KV_SLOT(YrDocument, DOC, 64, reserved64),
    KV_SLOT(YrDocument, DOC, 65, addCylinder),
    KV_SLOT(YrDocument, DOC, 66, addExtrusionSurface),
    KV_SLOT(YrDocument, DOC, 67, addRuledSurface),
    KV_SLOT(YrDocument, DOC, 68, addLoft),
    KV_SLOT(YrDocument, DOC, 69, addBoundarySurface),
    KV_SLOT(YrDocument, DOC, 70, addLoftNetwork),
    KV_SLOT(YrDocument, DOC, 71, addRevolutionSurface),
    KV_SLOT(YrDocument, DOC, 72, reserved72),
    KV_SLOT(YrDocument, DOC, 73, reserved73),
    KV_SLOT(YrDocument, DOC, 74, solidFromFaces),
    KV_SLOT(YrDocument, DOC, 75, solidFromSurfaces),
    KV_SLOT(YrDocument, DOC, 76, addLinearSweep),
    KV_SLOT(YrDocument, DOC, 77, addRotationalSweep),
    KV_SLOT(YrDocument, DOC, 78, addSpinedSweep),
    KV_SLOT(YrDocument, DOC, 79, addPipeSweep),
    KV_SLOT(YrDocument, DOC, 80, addGrid),
    KV_SLOT(YrDocument, DOC, 81, addGrid2),
    KV_SLOT(YrDocument, DOC, 82, addGrid3),
    KV_SLOT(YrDocument, DOC, 83, addGridFromData),
    KV_SLOT(YrDocument, DOC, 84, addGrid4),
    KV_SLOT(YrDocument, DOC, 85, addGrid5),
    KV_SLOT(YrDocument, DOC, 86, addGrid6),
    KV_SLOT(YrDocument, DOC, 87, addProfile),
    KV_SLOT(YrDocument, DOC, 88, addComponentFromEntities),
    KV_SLOT(YrDocument, DOC, 89, addComponentFromFile),
    KV_SLOT(YrDocument, DOC, 90, addDimension),
    KV_SLOT(YrDocument, DOC, 91, addNote),
    KV_SLOT(YrDocument, DOC, 92, reserved92),
    KV_SLOT(YrDocument, DOC, 93, setLinkedModel),
    KV_SLOT(YrDocument, DOC, 94, addDrawingView),
    KV_SLOT(YrDocument, DOC, 95, addSection),
    KV_SLOT(YrDocument, DOC, 96, addDrawingViewFrom),
    KV_SLOT(YrDocument, DOC, 97, addPropertyClass),
    KV_SLOT(YrDocument, DOC, 98, setStringPropertyValues),
    KV_SLOT(YrDocument, DOC, 99, setStringPropertyValue),
    KV_SLOT(YrDocument, DOC, 100, setDoublePropertyValues),
    KV_SLOT(YrDocument, DOC, 101, setDoublePropertyValue),
    KV_SLOT(YrDocument, DOC, 102, setIntPropertyValues),
    KV_SLOT(YrDocument, DOC, 103, setIntPropertyValue),
    KV_SLOT(YrDocument, DOC, 104, addVariableValue),
    KV_SLOT(YrDocument, DOC, 105, addVariable),
    KV_SLOT(YrDocument, DOC, 106, addUserCurve),
    KV_SLOT(YrDocument, DOC, 107, addUserSurface),
    KV_SLOT(YrDocument, DOC, 108, addArsFromPoints),
    KV_SLOT(YrDocument, DOC, 109, addArsFromEntities),
    KV_SLOT(YrDocument, DOC, 110, currentArs),
    KV_SLOT(YrDocument, DOC, 111, setCurrentArsByName),
    KV_SLOT(YrDocument, DOC, 112, setCurrentArs),
    KV_SLOT(YrDocument, DOC, 113, getObject),
    KV_SLOT(YrDocument, DOC, 114, objectsOfTypes),
    KV_SLOT(YrDocument, DOC, 115, distance),
    KV_SLOT(YrDocument, DOC, 116, reserved116),
    KV_SLOT(YrDocument, DOC, 117, curveCurveIntersection),
    KV_SLOT(YrDocument, DOC, 118, curveSurfaceIntersection),
    KV_SLOT(YrDocument, DOC, 119, surfaceSurfaceIntersection),
    KV_SLOT(YrDocument, DOC, 120, combineSolids),
    KV_SLOT(YrDocument, DOC, 121, projectCurveOnSurface),
    KV_SLOT(YrDocument, DOC, 122, projectCurveOnSurface2),
    KV_SLOT(YrDocument, DOC, 123, regenerate),
    KV_SLOT(YrDocument, DOC, 124, reserved124),
    KV_SLOT(YrDocument, DOC, 125, reserved125),
    KV_SLOT(YrDocument, DOC, 126, profileOperation),
    KV_SLOT(YrDocument, DOC, 127, profileOperation2),
    KV_SLOT(YrDocument, DOC, 128, getInt),
    KV_SLOT(YrDocument, DOC, 129, setInt),
    KV_SLOT(YrDocument, DOC, 130, getDouble),
    KV_SLOT(YrDocument, DOC, 131, setDouble),
    KV_SLOT(YrDocument, DOC, 132, getString),
    KV_SLOT(YrDocument, DOC, 133, setString),
    KV_SLOT(YrDocument, DOC, 134, getPoint),
    KV_SLOT(YrDocument, DOC, 135, setPoint),
    KV_SLOT(YrDocument, DOC, 136, getVector),
    KV_SLOT(YrDocument, DOC, 137, setVector),
    KV_SLOT(YrDocument, DOC, 138, getEntity),
    KV_SLOT(YrDocument, DOC, 139, setEntity),
    KV_SLOT(YrDocument, DOC, 140, markVector),
    KV_SLOT(YrDocument, DOC, 141, markPoint),
    KV_SLOT(YrDocument, DOC, 142, markText),
    KV_SLOT(YrDocument, DOC, 143, eraseVectorMark),
    KV_SLOT(YrDocument, DOC, 144, erasePointMark),
    KV_SLOT(YrDocument, DOC, 145, eraseMarks),
    KV_SLOT(YrDocument, DOC, 146, beginUndoGroup),
    KV_SLOT(YrDocument, DOC, 147, forgetUndo),
    KV_SLOT(YrDocument, DOC, 148, displayFlag),
    KV_SLOT(YrDocument, DOC, 149, setDisplayFlag),
    KV_SLOT(YrDocument, DOC, 150, activateDocument),
    KV_SLOT(YrDocument, DOC, 151, isActivated),
    KV_SLOT(YrDocument, DOC, 152, isEmptyDocument),
    KV_SLOT(YrDocument, DOC, 153, getActiveComponent),
    KV_SLOT(YrDocument, DOC, 154, setActiveComponent),
    KV_SLOT(YrDocument, DOC, 155, makeCurrent),
    KV_SLOT(YrDocument, DOC, 156, isActive),
    KV_SLOT(YrDocument, DOC, 157, arsByName),
    KV_SLOT(YrDocument, DOC, 158, compress),
    KV_SLOT(YrDocument, DOC, 159, getActiveSymbol),
    KV_SLOT(YrDocument, DOC, 160, setActiveSymbol),
    KV_SLOT(YrDocument, DOC, 161, selectColourSet),
};

#undef KV_SLOT

}  // namespace

extern "C" int kvProbeSlots(YrApplication* application, YrDocuments* documents, YrDocument* document,
                            SlotReport* reports, int capacity)
{
    int n = 0;
    for (const Entry& e : entries) {
        if (n == capacity)
            break;
        void* object = e.interfaceId == APP    ? static_cast<void*>(application)
                       : e.interfaceId == DOCS ? static_cast<void*>(documents)
                                               : static_cast<void*>(document);
        reports[n++] = e.call(object, e.interfaceId, e.position);
    }
    return n;
}
