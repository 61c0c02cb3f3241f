#pragma once

#include "platform/AudioInputs.h"
#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <memory>

struct pa_context;
struct pa_operation;
struct pa_threaded_mainloop;

// How long a call may wait for the sound server, and how soon a lost server is dialled again.
struct PulseAudioTiming
{
    std::chrono::milliseconds timeout{1000};
    std::chrono::milliseconds retry{2000};
};

// AudioInputs on the PulseAudio client library (PipeWire's pulse server answers it as well).
// The connection runs on libpulse's own thread; the server's change events are passed on to the
// main thread as `changed`. A call waits at most `timeout` for its answer: a server that misses
// it is dropped and dialled again after `retry`, and calls fail at once in between, so a stuck
// server costs one short wait instead of a frozen interface. A server that goes away (or
// restarts) is dialled again the same way. Source ids are the server's indexes plus one.
class PulseAudioInputs final : public AudioInputs
{
    Q_OBJECT

public:
    explicit PulseAudioInputs(QObject* parent = nullptr);
    PulseAudioInputs(PulseAudioTiming timing, Clock& clock, QObject* parent = nullptr);
    ~PulseAudioInputs() override;

    std::optional<AudioInputsState> read() override;
    bool setDefaultInput(quint32 id) override;
    bool setMuted(quint32 id, bool on) override;
    bool setVolume(quint32 id, float level) override;

    bool isConnected() const;

private:
    class Locker;
    struct Callbacks; // libpulse's, on its own thread

    void dial();
    void giveUp(quint64 generation);
    void announce();
    // The rest run with the main loop locked.
    void drop();
    void stall();
    bool ready();
    bool await(pa_operation* operation);
    void waitUntil(quint64 deadline);

    PulseAudioTiming m_timing;
    Clock& m_clock;
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    quint64 m_generation = 0;   // counts contexts, so that news of a dropped one is ignored
    quint64 m_dialDeadline = 0; // on libpulse's monotonic clock, in microseconds
    bool m_shown = false;       // the current server was reached and may have been read
    std::unique_ptr<ClockTimer> m_dialTimer;
    std::unique_ptr<ClockTimer> m_retryTimer;
    std::atomic<bool> m_announcing{false};
};
