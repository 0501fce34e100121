// QuadView: while several linked views are shown, the work plane follows
// the viewport under the cursor ("EnterView" of the "Middle2" source).
#pragma once

struct YrQuadView {
    bool suspended = false;
    bool keepOrigin = false;
    double origin[3] = {0, 0, 0};
    int nesting = 0;
    long subscription = 0;
    double savedPlane[12] = {};
    int savedPointMode = -1;
};

// The single instance.
YrQuadView& yr_quad_view();
void yr_quad_enter();
void yr_quad_leave();
// The cursor entered viewport (1-5): the plane of a linked view becomes the
// work plane, any other viewport puts the saved plane back.
void yr_quad_enter_view(int viewport);

// The subscription to "EnterView" (tests replace it): a cookie, 0 when not
// subscribed; and its removal.
struct yr_quad_services {
    long (*subscribe)();
    void (*unsubscribe)(long cookie);
    // Whether the view of a slot (0-4) is one of the linked constrained views.
    int (*isLinked)(int slot);
};
yr_quad_services& yrQuadServices();
void yrQuadServicesReset();
