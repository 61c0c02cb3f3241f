/*
 * Lists the sound server's sources and changes the default, mute and volume, through libpulse's
 * threaded main loop. `dial` connects, and the callbacks on libpulse's thread wake waiting callers
 * and queue `changed` to the object's thread. The public calls look synchronous: each takes the
 * lock, waits in `ready` for the connection and, where it sends a request, waits in `await` for
 * the reply. A connection that fails or stops answering goes through `stall`, which drops it and
 * dials again later. `m_generation` tells queued work for an old connection from work for the
 * present one.
 */
#include "platform/PulseAudioInputs.h"

#include <pulse/pulseaudio.h>

#include <QByteArray>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <utility>

#include <dlfcn.h>

namespace {

// libpulse is opened when the first microphone control needs it, not linked: loading it (and
// what it pulls in) at start would cost every launch for a control that shows only in the
// open notch's header.
struct Pulse
{
// One list feeds both the pointers and their lookup, so a function added here gets both. Calls
// must go through `pulse()`, since nothing links against the library.
#define KESTRUM_PULSE_FUNCTIONS(F) \
    F(pa_context_connect) \
    F(pa_context_disconnect) \
    F(pa_context_get_server_info) \
    F(pa_context_get_source_info_by_index) \
    F(pa_context_get_source_info_list) \
    F(pa_context_get_state) \
    F(pa_context_new) \
    F(pa_context_rttime_new) \
    F(pa_context_set_default_source) \
    F(pa_context_set_source_mute_by_index) \
    F(pa_context_set_source_volume_by_index) \
    F(pa_context_set_state_callback) \
    F(pa_context_set_subscribe_callback) \
    F(pa_context_subscribe) \
    F(pa_context_unref) \
    F(pa_cvolume_max) \
    F(pa_cvolume_scale) \
    F(pa_cvolume_valid) \
    F(pa_operation_cancel) \
    F(pa_operation_get_state) \
    F(pa_operation_set_state_callback) \
    F(pa_operation_unref) \
    F(pa_rtclock_now) \
    F(pa_threaded_mainloop_free) \
    F(pa_threaded_mainloop_get_api) \
    F(pa_threaded_mainloop_lock) \
    F(pa_threaded_mainloop_new) \
    F(pa_threaded_mainloop_signal) \
    F(pa_threaded_mainloop_start) \
    F(pa_threaded_mainloop_stop) \
    F(pa_threaded_mainloop_unlock) \
    F(pa_threaded_mainloop_wait)
// decltype takes each signature from libpulse's header without needing the symbol at link time.
#define KESTRUM_PULSE_POINTER(name) decltype(&::name) name = nullptr;
    KESTRUM_PULSE_FUNCTIONS(KESTRUM_PULSE_POINTER)
#undef KESTRUM_PULSE_POINTER
    bool loaded = false;
};

// Every function, or none: without all of them there is no sound server to talk to.
const Pulse& pulse()
{
    // Runs once, whichever thread asks first; a failed load is kept as well, and `loaded` then
    // stays false.
    static const Pulse library = [] {
        Pulse functions;
        void* handle = ::dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return functions;
        bool complete = true;
// One missing symbol clears `complete` for good, even if the later ones are found.
#define KESTRUM_PULSE_RESOLVE(name) \
    functions.name = reinterpret_cast<decltype(&::name)>(::dlsym(handle, #name)); \
    complete = complete && functions.name;
        KESTRUM_PULSE_FUNCTIONS(KESTRUM_PULSE_RESOLVE)
#undef KESTRUM_PULSE_RESOLVE
        functions.loaded = complete;
        return functions; // the library stays open for the rest of the run
    }();
    return library;
}

} // namespace

namespace {

// A negative duration counts as 0; 5 ms becomes 5000.
pa_usec_t microseconds(std::chrono::milliseconds duration)
{
    return pa_usec_t(std::max<qint64>(0, duration.count())) * PA_USEC_PER_MSEC;
}

// Filled by `onServerInfo` and `onSourceInfo` while `read` waits; it lives on that caller's stack.
struct ListReply
{
    QString defaultName;
    QHash<QString, quint32> ids; // the server's source names, which the default input is given as
    QList<AudioSource> sources;
    bool failed = false;
};

// A source's name and volume, copied out because libpulse's info is valid only during the
// callback.
struct Lookup
{
    QByteArray name;
    pa_cvolume volume{};
    bool found = false;
};

// The server's verdict on a change. A completed operation only means that a reply came, so the
// setters check this too.
struct Success
{
    bool ok = false;
};

void onServerInfo(pa_context*, const pa_server_info* info, void* data)
{
    auto* reply = static_cast<ListReply*>(data);
    if (info && info->default_source_name)
        reply->defaultName = QString::fromUtf8(info->default_source_name);
}

// Called once per source with `eol` 0, then once more with a positive `eol` at the end of the
// list, or a negative one on failure.
void onSourceInfo(pa_context*, const pa_source_info* info, int eol, void* data)
{
    auto* reply = static_cast<ListReply*>(data);
    if (eol < 0) {
        reply->failed = true;
        return;
    }
    if (eol > 0 || !info)
        return;
    AudioSource source;
    // Server indexes start at 0, which here stands for no input, so ids are one higher: index 0
    // becomes id 1, and the setters subtract it again.
    source.id = info->index + 1;
    const char* text = info->description && *info->description ? info->description : info->name;
    source.name = QString::fromUtf8(text ? text : "");
    // A monitor source records what a sink plays; it stays in the list but is not marked as an
    // input.
    source.input = info->monitor_of_sink == PA_INVALID_INDEX;
    source.muteSettable = true;
    source.muted = info->mute != 0;
    if (pulse().pa_cvolume_valid(&info->volume)) {
        source.volumeSettable = true;
        // The loudest channel stands for the source. PA_VOLUME_NORM is 1.0, so an amplified source
        // reads above 1.
        source.volume = float(pulse().pa_cvolume_max(&info->volume)) / float(PA_VOLUME_NORM);
    }
    if (info->name)
        reply->ids.insert(QString::fromUtf8(info->name), source.id);
    reply->sources.append(source);
}

void onLookup(pa_context*, const pa_source_info* info, int eol, void* data)
{
    auto* lookup = static_cast<Lookup*>(data);
    if (eol != 0 || !info || !info->name)
        return;
    lookup->name = info->name;
    lookup->volume = info->volume;
    lookup->found = true;
}

void onSuccess(pa_context*, int success, void* data)
{
    static_cast<Success*>(data)->ok = success != 0;
}

// Ends the wait in `waitUntil`. A wake-up says nothing about its cause, so the waiting loops check
// state and time again.
void wake(void* loop)
{
    pulse().pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

void onOperationState(pa_operation*, void* loop)
{
    wake(loop);
}

void onDeadline(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* loop)
{
    wake(loop);
}

} // namespace

// Holds libpulse's main-loop lock; calls into libpulse and the fields below it need it.
class PulseAudioInputs::Locker
{
public:
    // A null loop is accepted, so methods can lock before they know whether libpulse was loaded.
    // libpulse's lock is recursive, so a nested Locker on the same thread does not block.
    explicit Locker(pa_threaded_mainloop* loop) : m_loop(loop)
    {
        if (m_loop)
            pulse().pa_threaded_mainloop_lock(m_loop);
    }
    ~Locker()
    {
        if (m_loop)
            pulse().pa_threaded_mainloop_unlock(m_loop);
    }
    Locker(const Locker&) = delete;
    Locker& operator=(const Locker&) = delete;

private:
    pa_threaded_mainloop* m_loop;
};

// Called on libpulse's thread, with the lock held.
struct PulseAudioInputs::Callbacks
{
    static void onContextState(pa_context* context, void* self);
    static void onEvent(pa_context* context, pa_subscription_event_type_t type, quint32 index, void* self);
};

PulseAudioInputs::PulseAudioInputs(QObject* parent)
    : PulseAudioInputs(PulseAudioTiming{}, Clock::system(), parent)
{}

// Without libpulse, or if its thread does not start, `m_loop` stays null. Then no context is ever
// made, `ready` answers false and the object does nothing.
PulseAudioInputs::PulseAudioInputs(PulseAudioTiming timing, Clock& clock, QObject* parent)
    : AudioInputs(parent), m_timing(timing), m_clock(clock), m_loop(pulse().loaded ? pulse().pa_threaded_mainloop_new() : nullptr)
{
    if (!m_loop)
        return;
    if (pulse().pa_threaded_mainloop_start(m_loop) < 0) {
        pulse().pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
        return;
    }
    dial();
}

PulseAudioInputs::~PulseAudioInputs()
{
    {
        Locker lock(m_loop);
        // Dropped under the lock, so no callback can be running with this object, and none comes
        // afterwards.
        drop();
    }
    m_retryTimer.reset();
    if (m_loop) {
        // Must be called without the lock: it waits for libpulse's thread, which needs the lock to
        // finish.
        pulse().pa_threaded_mainloop_stop(m_loop);
        pulse().pa_threaded_mainloop_free(m_loop);
    }
}

// Starts a fresh connection attempt, replacing any earlier one. It returns before the server has
// answered; `onContextState` reports how it went.
void PulseAudioInputs::dial()
{
    if (!m_loop)
        return;
    Locker lock(m_loop);
    drop();
    m_context = pulse().pa_context_new(pulse().pa_threaded_mainloop_get_api(m_loop), "Kestrum");
    if (!m_context) {
        stall();
        return;
    }
    const quint64 generation = ++m_generation;
    pulse().pa_context_set_state_callback(m_context, &Callbacks::onContextState, this);
    pulse().pa_context_set_subscribe_callback(m_context, &Callbacks::onEvent, this);
    // One deadline for the whole attempt: callers that arrive late in it wait only for what is
    // left.
    m_dialDeadline = pulse().pa_rtclock_now() + microseconds(m_timing.timeout);
    // Never start a server of our own: the desktop's session runs one or none.
    if (pulse().pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        stall();
        return;
    }
    // A server that accepts the connection but never finishes the handshake is dropped as well.
    m_dialTimer = m_clock.after(m_timing.timeout, [this, generation] {
        // Queued to the object's thread, where `giveUp` checks whether this attempt is still the
        // current one.
        QMetaObject::invokeMethod(
            this, [this, generation] { giveUp(generation); }, Qt::QueuedConnection);
    });
}

// Does nothing if the connection was replaced in the meantime or has become ready. Otherwise it
// covers both a handshake that timed out and a connection that broke.
void PulseAudioInputs::giveUp(quint64 generation)
{
    Locker lock(m_loop);
    if (generation == m_generation && m_context && pulse().pa_context_get_state(m_context) != PA_CONTEXT_READY)
        stall();
}

// Merges bursts: while one `changed` is queued, further calls return at once, so ten events in a
// row can give a single signal. Queuing also keeps listeners off libpulse's thread.
void PulseAudioInputs::announce()
{
    if (m_announcing.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal, so a change that arrives while listeners are reading
            // queues another one.
            m_announcing = false;
            Q_EMIT changed();
        },
        Qt::QueuedConnection);
}

void PulseAudioInputs::Callbacks::onContextState(pa_context* context, void* self)
{
    auto* inputs = static_cast<PulseAudioInputs*>(self);
    // `ready` may be waiting for this very change of state.
    wake(inputs->m_loop);
    const pa_context_state_t state = pulse().pa_context_get_state(context);
    const quint64 generation = inputs->m_generation;
    if (state == PA_CONTEXT_READY) {
        inputs->m_shown = true;
        // The server mask brings changes of the default source, the source mask those of the
        // sources themselves. Nobody waits for the operation, so its reference is given back at
        // once.
        if (pa_operation* subscribing = pulse().pa_context_subscribe(
                context, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER),
                nullptr, nullptr))
            pulse().pa_operation_unref(subscribing);
        // The timer belongs to the object's thread, so it is not reset from this one.
        QMetaObject::invokeMethod(
            inputs,
            [inputs, generation] {
                if (generation == inputs->m_generation)
                    inputs->m_dialTimer.reset();
            },
            Qt::QueuedConnection);
        inputs->announce();
    } else if (!PA_CONTEXT_IS_GOOD(state)) {
        // Not dropped here, since that would release the context inside its own callback.
        QMetaObject::invokeMethod(
            inputs, [inputs, generation] { inputs->giveUp(generation); }, Qt::QueuedConnection);
    }
}

void PulseAudioInputs::Callbacks::onEvent(pa_context*, pa_subscription_event_type_t, quint32, void* self)
{
    static_cast<PulseAudioInputs*>(self)->announce();
}

// Needs the lock. Raising the generation makes work already queued for this connection void.
void PulseAudioInputs::drop()
{
    if (!m_context)
        return;
    ++m_generation;
    // The callbacks go first, because disconnecting changes the state and would call
    // `onContextState` again.
    pulse().pa_context_set_state_callback(m_context, nullptr, nullptr);
    pulse().pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
    pulse().pa_context_disconnect(m_context);
    pulse().pa_context_unref(m_context);
    m_context = nullptr;
    m_dialTimer.reset();
}

// Needs the lock. Gives the connection up and sets the timer for the next `dial`, so attempts go
// on until one succeeds.
void PulseAudioInputs::stall()
{
    // Only a server that was reached has anything to take back from the listeners.
    const bool wasShown = std::exchange(m_shown, false);
    drop();
    m_retryTimer = m_clock.after(m_timing.retry, [this] {
        QMetaObject::invokeMethod(
            this, [this] { dial(); }, Qt::QueuedConnection);
    });
    if (wasShown)
        announce();
}

// Waits, with the lock held on entry and return, until the handshake ends or its deadline passes.
// `m_context` is read anew each round, because the wait lets go of the lock and another thread may
// drop or replace the context meanwhile.
bool PulseAudioInputs::ready()
{
    while (m_context) {
        const pa_context_state_t state = pulse().pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY)
            return true;
        if (!PA_CONTEXT_IS_GOOD(state) || pulse().pa_rtclock_now() >= m_dialDeadline)
            return false;
        waitUntil(m_dialDeadline);
    }
    return false;
}

// Waits for one request and takes over its reference. False for a null operation, a timeout or a
// cancelled operation, as when the connection breaks; true means only that the reply is complete.
bool PulseAudioInputs::await(pa_operation* operation)
{
    if (!operation)
        return false;
    // Without this callback, a cancelled operation would not wake the loop below before its
    // deadline.
    pulse().pa_operation_set_state_callback(operation, onOperationState, m_loop);
    const quint64 deadline = pulse().pa_rtclock_now() + microseconds(m_timing.timeout);
    while (pulse().pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
        if (pulse().pa_rtclock_now() >= deadline) {
            // Cancelled, the operation never calls back into the caller's stack again.
            pulse().pa_operation_cancel(operation);
            pulse().pa_operation_unref(operation);
            // A server that let a request time out counts as stuck, so the whole connection is
            // renewed.
            stall();
            return false;
        }
        waitUntil(deadline);
    }
    const bool done = pulse().pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pulse().pa_operation_unref(operation);
    return done;
}

// Returns at the next signal or once `deadline` passes, perhaps earlier, so callers loop. The wait
// releases the lock while it sleeps, which lets libpulse's thread run the callbacks.
void PulseAudioInputs::waitUntil(quint64 deadline)
{
    pa_time_event* alarm = pulse().pa_context_rttime_new(m_context, deadline, onDeadline, m_loop);
    pulse().pa_threaded_mainloop_wait(m_loop);
    if (alarm) {
        pa_mainloop_api* api = pulse().pa_threaded_mainloop_get_api(m_loop);
        api->time_free(alarm);
    }
}

bool PulseAudioInputs::isConnected() const
{
    Locker lock(m_loop);
    return m_context && pulse().pa_context_get_state(m_context) == PA_CONTEXT_READY;
}

// Blocks until the server answers. Nothing is returned if either request fails, so a partial list
// is never shown.
std::optional<AudioInputsState> PulseAudioInputs::read()
{
    Locker lock(m_loop);
    if (!ready())
        return std::nullopt;
    ListReply reply;
    if (!await(pulse().pa_context_get_server_info(m_context, onServerInfo, &reply)))
        return std::nullopt;
    if (!await(pulse().pa_context_get_source_info_list(m_context, onSourceInfo, &reply)) || reply.failed)
        return std::nullopt;
    AudioInputsState state;
    state.sources = reply.sources;
    // The server gives its default by name; a name that is not among the listed sources becomes 0,
    // no input.
    state.defaultInput = reply.ids.value(reply.defaultName, 0);
    return state;
}

bool PulseAudioInputs::setDefaultInput(quint32 id)
{
    Locker lock(m_loop);
    if (id == 0 || !ready())
        return false;
    // The default is set by name while callers hold an id, so the name is looked up first.
    Lookup lookup;
    if (!await(pulse().pa_context_get_source_info_by_index(m_context, id - 1, onLookup, &lookup)) || !lookup.found)
        return false;
    Success success;
    return await(pulse().pa_context_set_default_source(m_context, lookup.name.constData(), onSuccess, &success)) &&
           success.ok;
}

// The index is enough for muting, so this needs no lookup, unlike the other two setters.
bool PulseAudioInputs::setMuted(quint32 id, bool on)
{
    Locker lock(m_loop);
    if (id == 0 || !ready())
        return false;
    Success success;
    return await(pulse().pa_context_set_source_mute_by_index(m_context, id - 1, on ? 1 : 0, onSuccess, &success)) &&
           success.ok;
}

bool PulseAudioInputs::setVolume(quint32 id, float level)
{
    Locker lock(m_loop);
    if (id == 0 || !ready() || !std::isfinite(level))
        return false;
    // The present volume is needed first, for its channel count and the balance between them.
    Lookup lookup;
    if (!await(pulse().pa_context_get_source_info_by_index(m_context, id - 1, onLookup, &lookup)) || !lookup.found ||
        !pulse().pa_cvolume_valid(&lookup.volume))
        return false;
    // 1.0 is PA_VOLUME_NORM, 65536, so 0.5 asks for 32768. Channels at 65536 and 32768 then become
    // 32768 and 16384. Negative levels end at silence.
    const double wanted =
        std::clamp(double(level) * PA_VOLUME_NORM, double(PA_VOLUME_MUTED), double(PA_VOLUME_MAX));
    // Scaling keeps the balance between the channels.
    pulse().pa_cvolume_scale(&lookup.volume, pa_volume_t(std::lround(wanted)));
    Success success;
    return await(pulse().pa_context_set_source_volume_by_index(m_context, id - 1, &lookup.volume, onSuccess,
                                                       &success)) &&
           success.ok;
}
