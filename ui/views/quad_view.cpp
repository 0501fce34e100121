#include "ui/views/quad_view.h"

#include "ui/seams/views_neighbours.h"
#include "ui/views/view_data.h"
#include "ui/views/view_params.h"
#include "ui/views/work_plane.h"

#include "core/app/event_manager_registration.h"
#include "platform/com/com_object.h"

#include <cstring>

namespace {

// The handler object subscribed while quad mode is active.
class EnterViewHandler : public Kem::IEventHandler {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<Kem::IEventHandler>>;
    virtual ~EnterViewHandler() = default;
    HRESULT HandleEvent(Kem::IEvent* event) override
    {
        LONG viewport = 0;
        if (event && SUCCEEDED(kemGetArgLong(event, 0, &viewport)))
            yr_quad_enter_view(int(viewport));
        if (event) {
            VARIANT result;
            VariantInit(&result);
            result.vt = VT_BOOL;
            result.boolVal = VARIANT_FALSE;
            event->AddArg(result);
        }
        return S_OK;
    }
};

KvComPtr<Kem::IEventHandler> gHandler;

long subscribeByEventManager()
{
    if (!gHandler) {
        KvComObject<EnterViewHandler>* raw = nullptr;
        if (FAILED(KvComObject<EnterViewHandler>::createInstance(&raw)))
            return 0;
        gHandler = KvComPtr<Kem::IEventHandler>(static_cast<Kem::IEventHandler*>(raw));
    }
    LONG cookie = 0;
    try {
        kemAddHandler(gHandler.get(), "EnterView", nullptr, nullptr, &cookie, "Middle2", 0);
    } catch (const KvComError&) {
        return 0;
    }
    return cookie;
}

void unsubscribeByEventManager(long cookie)
{
    kemRemoveHandler(LONG(cookie));
}

yr_quad_services gServices{subscribeByEventManager, unsubscribeByEventManager, yr_view_is_linked};

void restoreSaved(YrQuadView& q)
{
    yr_work_plane_set_matrix(q.savedPlane);
    viewSetIntParam("PT_INP_MOD", q.savedPointMode);
}

} // namespace

yr_quad_services& yrQuadServices()
{
    return gServices;
}

void yrQuadServicesReset()
{
    gServices = yr_quad_services{subscribeByEventManager, unsubscribeByEventManager, yr_view_is_linked};
    yr_quad_view() = YrQuadView{};
}

YrQuadView& yr_quad_view()
{
    static YrQuadView q;
    return q;
}

void yr_quad_enter()
{
    YrQuadView& q = yr_quad_view();
    if (++q.nesting != 1)
        return;
    if (!viewIntParam("CONSTRAINED_VIEWS") || viewIntParam("PROF_MODE") || viewIntParam("NEW_INP_ON_VIEW"))
        return;
    const int nesting = q.nesting;
    q = YrQuadView{};
    q.nesting = nesting;
    q.savedPointMode = viewIntParam("PT_INP_MOD");
    std::memcpy(q.savedPlane, yr_view_common().work_plane, sizeof q.savedPlane);
    q.subscription = gServices.subscribe();
}

void yr_quad_leave()
{
    YrQuadView& q = yr_quad_view();
    if (q.nesting > 0)
        --q.nesting;
    if (q.nesting != 0 || !q.subscription)
        return;
    gServices.unsubscribe(q.subscription);
    q.subscription = 0;
    restoreSaved(q);
}

void yr_quad_enter_view(int viewport)
{
    YrQuadView& q = yr_quad_view();
    if (q.suspended)
        return;
    const int s = yr_view_slot_of(viewport);
    if (s >= 0 && gServices.isLinked(s)) {
        double m[12];
        std::memcpy(m, yr_view_common().v_orient_matrix[s], sizeof m);
        if (q.keepOrigin) {
            // Move the plane along its own z axis through the kept origin.
            const double d = (q.origin[0] - m[9]) * m[6] + (q.origin[1] - m[10]) * m[7] + (q.origin[2] - m[11]) * m[8];
            for (int i = 0; i < 3; ++i)
                m[9 + i] += d * m[6 + i];
        }
        yr_work_plane_set_matrix(m);
        viewSetIntParam("PT_INP_MOD", 1);
        return;
    }
    restoreSaved(q);
}
