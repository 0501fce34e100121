// Process-wide option switches read by kernel algorithms, each changed
// through a scope object that restores the value it found.
#pragma once

class GKFitCvByPolylOption {
public:
    static int enableSharpPtsCvOnSrf() { return m_enableSharpPtsCvOnSrf; }
    static int m_enableSharpPtsCvOnSrf;  // read by the polyline fitting of curves on surfaces
};

class GKFitCvByPolyl_SharpPts_CvOnSrf {
public:
    GKFitCvByPolyl_SharpPts_CvOnSrf() : saved_(GKFitCvByPolylOption::m_enableSharpPtsCvOnSrf) {}
    GKFitCvByPolyl_SharpPts_CvOnSrf(const GKFitCvByPolyl_SharpPts_CvOnSrf&) = default;
    GKFitCvByPolyl_SharpPts_CvOnSrf& operator=(const GKFitCvByPolyl_SharpPts_CvOnSrf& o)
    {
        saved_ = o.saved_;
        return *this;
    }
    ~GKFitCvByPolyl_SharpPts_CvOnSrf() { reset(); }
    void enable() { GKFitCvByPolylOption::m_enableSharpPtsCvOnSrf = 1; }
    void disable() { GKFitCvByPolylOption::m_enableSharpPtsCvOnSrf = 0; }
    void reset() { GKFitCvByPolylOption::m_enableSharpPtsCvOnSrf = saved_; }

private:
    int saved_;
};

class GKDiscontJntsOption {
public:
    static int enableOnDomain() { return m_enableOnDomain; }
    static int m_enableOnDomain;  // read by the discontinuous-joint search of NURBS surfaces
};

class GKDiscontJnts_OnDomain {
public:
    GKDiscontJnts_OnDomain() : saved_(GKDiscontJntsOption::m_enableOnDomain) {}
    GKDiscontJnts_OnDomain(const GKDiscontJnts_OnDomain&) = default;
    GKDiscontJnts_OnDomain& operator=(const GKDiscontJnts_OnDomain& o)
    {
        saved_ = o.saved_;
        return *this;
    }
    ~GKDiscontJnts_OnDomain() { reset(); }
    void enable() { GKDiscontJntsOption::m_enableOnDomain = 1; }
    void disable() { GKDiscontJntsOption::m_enableOnDomain = 0; }
    void reset() { GKDiscontJntsOption::m_enableOnDomain = saved_; }

private:
    int saved_;
};
