#include "kernel/base/saver.h"

#include <cmath>
#include <deque>
#include <ostream>
#include <utility>

#include "kernel/base/geom.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/what.h"

gkstream& gkstream::do_something(void*, void*, void*) { return *this; }

Saver::Saver(gkstream* s, int) : out_(s) {}

Saver::~Saver()
{
    if (!ended_) writeEndSection();
}

Status Saver::startSave() { return GkPersistentGlobals::save(out_); }

unsigned int Saver::saveId() { return static_cast<unsigned int>(++counter_); }

unsigned int Saver::toSaveAdd(const What* w)
{
    auto it = ids_.find(w);
    if (it == ids_.end()) {
        std::int64_t id = ++counter_;
        ids_.emplace(w, id);
        queue_.push_back(w);
        return static_cast<unsigned int>(id);
    }
    return static_cast<unsigned int>(it->second < 0 ? -it->second : it->second);
}

unsigned int Saver::savedAdd(const What* w)
{
    auto it = ids_.find(w);
    if (it == ids_.end()) {
        std::int64_t id = ++counter_;
        ids_.emplace(w, -id);
        return static_cast<unsigned int>(id);
    }
    if (it->second > 0) it->second = -it->second;
    return static_cast<unsigned int>(-it->second);
}

int Saver::isSaved(const What* w) const
{
    auto it = ids_.find(w);
    return it != ids_.end() && it->second < 0;
}

Status Saver::save()
{
    Status first = stOk;
    // The end is read again after every entry: objects queued while earlier
    // ones are written are written in turn.
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        const What* w = queue_[i];
        if (isSaved(w)) continue;
        out_->do_something(nullptr, nullptr, nullptr);
        Status st = w->store(this, 1);
        if (st != stOk && first == stOk) first = st;
    }
    return first;
}

Status Saver::writeEndSection()
{
    ended_ = true;
    *out_ << -1;
    if (!out_->good()) return stWriteError;
    Status st = save();
    out_->do_something(nullptr, nullptr, nullptr);
    *out_ << 0;
    if (st == stOk && !out_->good()) st = stWriteError;
    return st;
}

Status Saver::endSave()
{
    if (ended_) return stOk;  // the end section is written once
    return writeEndSection();
}

void Saver::print(std::ostream& os) const { os << "outP =" << static_cast<const void*>(out_) << "\n"; }

// ---------------------------------------------------------------------------
// Archive header

PersistState GkPersistentGlobals::m_state = psNoScope;

namespace {
// Saved (state, loading version) of the enclosing scopes.
std::deque<std::pair<PersistState, float>>& globalsStack()
{
    static std::deque<std::pair<PersistState, float>> stack;
    return stack;
}
}  // namespace

GkPersistentGlobals::GkPersistentGlobals(int loading)
{
    globalsStack().emplace_back(m_state, Zoda::loadingVersion);
    m_state = loading ? psWaitingHeader : psNotLoading;
}

GkPersistentGlobals::~GkPersistentGlobals()
{
    auto& stack = globalsStack();
    if (stack.empty()) {
        Zoda::loadingVersion = Zoda::version;
        m_state = psNoScope;
        return;
    }
    m_state = stack.back().first;
    Zoda::loadingVersion = stack.back().second;
    stack.pop_back();
}

Status GkPersistentGlobals::save(gkstream* s)
{
    *s << Zoda::mask;
    if (!s->good()) return stWriteError;
    *s << Zoda::version;
    if (!s->good()) return stWriteError;
    *s << Geom::tolP;
    if (!s->good()) return stWriteError;
    return stOk;
}

Status GkPersistentGlobals::load(gkstream* s)
{
    char mask = 0;
    *s >> mask;
    if (!s->good()) return stReadError;
    Zoda::loadingMask = mask;

    float version = 0.0f;
    *s >> version;
    if (!s->good() || !std::isfinite(version) || version < 0.0f) return stReadError;
    Zoda::loadingVersion = version;

    double tol = 0.0;
    *s >> tol;
    // The tolerance becomes the process-wide one: only a finite positive
    // value is accepted.
    if (!s->good() || !std::isfinite(tol) || !(tol > 0.0)) return stReadError;
    Geom::tol(tol);
    m_state = psHeaderRead;
    return stOk;
}
