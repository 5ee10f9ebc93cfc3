#include "dsp/threads/LRKSharedWorker.h"

#include "dsp/threads/LRKThreadName.h"

#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

using Client = LRKSharedWorker::Client;

namespace
{
// Client states. A request moves idle to queued (the client enters the queue) or running to
// requestedAgain; the worker moves queued to running, and at the end of a run running to idle or
// requestedAgain back to queued.
enum : uint32_t
{
    stateIdle,
    stateQueued,
    stateRunning,
    stateRequestedAgain
};

struct Worker
{
    std::thread thread;
    bool quit = false; // under lock
};

// All trivially destructible, so that nothing here is torn down while the process exits with
// clients still alive (a host that quits without closing its plug-ins).
static_assert(std::is_trivially_destructible_v<std::mutex>);
std::mutex lock;
std::atomic<Client*> incoming{nullptr}; // pushed by requests without the lock, taken whole under it
Client* queueHead = nullptr;            // under lock, oldest request first
Client* queueTail = nullptr;
uint32_t clientCount = 0;  // under lock
Worker* worker = nullptr;  // under lock
LRKWaitableWord posted;    // counts requests that queued a client, and stop requests
LRKWaitableWord runsEnded; // counts finished runs: a client being destroyed waits on it
thread_local bool onWorker = false;
} // namespace

struct LRKSharedWorkerQueue
{
    static void append(Client* c)
    {
        c->next = nullptr;
        if (queueTail != nullptr)
            queueTail->next = c;
        else
            queueHead = c;
        queueTail = c;
    }

    // Under lock: moves what requests pushed (newest first) to the queue's end, oldest first.
    static void takeIncoming()
    {
        Client* newestFirst = incoming.exchange(nullptr, std::memory_order_acquire);
        Client* oldestFirst = nullptr;
        while (newestFirst != nullptr)
        {
            Client* following = newestFirst->next;
            newestFirst->next = oldestFirst;
            oldestFirst = newestFirst;
            newestFirst = following;
        }
        while (oldestFirst != nullptr)
        {
            Client* following = oldestFirst->next;
            append(oldestFirst);
            oldestFirst = following;
        }
    }

    // Under lock.
    static Client* popFront()
    {
        takeIncoming();
        Client* c = queueHead;
        if (c == nullptr)
            return nullptr;
        queueHead = c->next;
        if (queueHead == nullptr)
            queueTail = nullptr;
        c->next = nullptr;
        return c;
    }

    // Under lock: takes c out of the queue; false when it is not in it (or not yet).
    static bool unlink(Client* c)
    {
        takeIncoming();
        Client* previous = nullptr;
        for (Client* p = queueHead; p != nullptr; previous = p, p = p->next)
        {
            if (p != c)
                continue;
            (previous != nullptr ? previous->next : queueHead) = p->next;
            if (queueTail == p)
                queueTail = previous;
            p->next = nullptr;
            return true;
        }
        return false;
    }

    // One run of a client taken out of the queue. Called with the lock held and returns with it
    // held; the lock is free while the client's job runs.
    static void serve(Client& c, std::unique_lock<std::mutex>& held)
    {
        // Sequentially consistent, as the request's count and its look at the state: either this
        // run sees a request's count or the request sees the run started and asks again.
        c.state.store(stateRunning, std::memory_order_seq_cst);
        c.inRun = true;
        held.unlock();
        const uint32_t target = c.requested.load(std::memory_order_seq_cst);
        try
        {
            c.serve(c.context);
        }
        catch (...)
        {
            // A job's failure is its owner's to report; the thread goes on serving the others.
        }
        c.completed.store(target);
        held.lock();
        uint32_t expected = stateRunning;
        if (!c.state.compare_exchange_strong(expected, stateIdle, std::memory_order_seq_cst))
        {
            // Asked again while running: back to the queue's end, behind the others.
            c.state.store(stateQueued, std::memory_order_release);
            append(&c);
        }
        c.inRun = false;
        runsEnded.fetchAdd(1);
    }

    static void run(Worker* me)
    {
        onWorker = true;
        std::unique_lock<std::mutex> held(lock);
        for (;;)
        {
            if (me->quit)
                return;
            const uint32_t seen = posted.load();
            if (Client* c = popFront())
            {
                serve(*c, held);
                continue;
            }
            held.unlock();
            posted.waitWhileEqual(seen);
            held.lock();
        }
    }

    // Under lock: a request still queued is dropped (its waiters released); returns once no run
    // of c is in progress.
    static void withdraw(Client& c, std::unique_lock<std::mutex>& held)
    {
        for (;;)
        {
            if (c.state.load(std::memory_order_acquire) == stateQueued && unlink(&c))
            {
                c.state.store(stateIdle, std::memory_order_release);
                c.completed.store(c.requested.load());
            }
            if (!c.inRun)
                return;
            const uint32_t seen = runsEnded.load();
            held.unlock();
            runsEnded.waitWhileEqual(seen);
            held.lock();
        }
    }

    // The worker waits for a client: it serves a queued request itself, as nobody else would.
    static void serveHere(Client& c)
    {
        std::unique_lock<std::mutex> held(lock);
        if (c.state.load(std::memory_order_acquire) == stateQueued && unlink(&c))
            serve(c, held);
        else
            std::this_thread::yield(); // a request still on its way into the queue
    }
};

bool LRKSharedWorker::isWorkerThread() noexcept { return onWorker; }

LRKSharedWorker::Client::Client(Serve serveIn, void* contextIn) : serve(serveIn), context(contextIn)
{
    const std::lock_guard<std::mutex> held(lock);
    if (clientCount == 0)
    {
        auto* w = new Worker;
        try
        {
            w->thread = std::thread(&LRKSharedWorkerQueue::run, w);
            lrkNameThread(w->thread, "RV47 worker");
        }
        catch (...)
        {
            delete w;
            throw;
        }
        worker = w;
    }
    ++clientCount;
}

LRKSharedWorker::Client::~Client()
{
    Worker* stopping = nullptr;
    {
        std::unique_lock<std::mutex> held(lock);
        LRKSharedWorkerQueue::withdraw(*this, held);
        if (--clientCount == 0)
        {
            stopping = std::exchange(worker, nullptr);
            stopping->quit = true;
        }
    }
    if (stopping == nullptr)
        return;
    posted.fetchAdd(1);
    if (stopping->thread.get_id() == std::this_thread::get_id())
    {
        // The last client went inside a job: the thread ends when the job returns.
        stopping->thread.detach();
        return;
    }
    stopping->thread.join();
    delete stopping;
}

void LRKSharedWorker::Client::request() noexcept
{
    requested.fetchAdd(1);
    uint32_t s = state.load(std::memory_order_seq_cst);
    for (;;)
    {
        if (s == stateIdle)
        {
            if (!state.compare_exchange_weak(s, stateQueued, std::memory_order_seq_cst))
                continue;
            Client* head = incoming.load(std::memory_order_relaxed);
            do
                next = head;
            while (!incoming.compare_exchange_weak(head, this, std::memory_order_release, std::memory_order_relaxed));
            posted.fetchAdd(1);
            return;
        }
        if (s == stateRunning)
        {
            if (!state.compare_exchange_weak(s, stateRequestedAgain, std::memory_order_seq_cst))
                continue;
            return;
        }
        return; // queued or asked again already: the coming run serves this request too
    }
}

void LRKSharedWorker::Client::waitUntilServed() const noexcept
{
    const uint32_t target = requested.load();
    for (;;)
    {
        const uint32_t done = completed.load();
        // Counts wrap around: done has reached the target when the difference is not negative.
        if (int32_t(done - target) >= 0)
            return;
        if (onWorker)
            LRKSharedWorkerQueue::serveHere(const_cast<Client&>(*this));
        else
            completed.waitWhileEqual(done);
    }
}
