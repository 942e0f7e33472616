#include "fault_injection.h"

#include <QTest>

#include <dlfcn.h>

namespace fault_injection {

namespace {

struct Library {
    void (*arm)(int, int, int, const char*, unsigned, int) = nullptr;
    void (*disarm)() = nullptr;
    int (*calls)() = nullptr;
    int (*injected)() = nullptr;
};

const Library& library()
{
    static const Library found = [] {
        Library l;
        l.arm = reinterpret_cast<decltype(l.arm)>(dlsym(RTLD_DEFAULT, "velmora_faults_arm"));
        l.disarm = reinterpret_cast<decltype(l.disarm)>(dlsym(RTLD_DEFAULT, "velmora_faults_disarm"));
        l.calls = reinterpret_cast<decltype(l.calls)>(dlsym(RTLD_DEFAULT, "velmora_faults_calls"));
        l.injected = reinterpret_cast<decltype(l.injected)>(dlsym(RTLD_DEFAULT, "velmora_faults_injected"));
        return l;
    }();
    return found;
}

} // namespace

bool available()
{
    const Library& l = library();
    return l.arm && l.disarm && l.calls && l.injected;
}

void arm(const Plan& plan)
{
    if (available())
        library().arm(plan.fail_at, plan.error, plan.persistent, plan.path_part.toLocal8Bit().constData(),
                      plan.calls, plan.spare_at);
}

void disarm()
{
    if (available())
        library().disarm();
}

int matching_calls()
{
    return available() ? library().calls() : 0;
}

int injected_faults()
{
    return available() ? library().injected() : 0;
}

QString Trial::label() const
{
    return QStringLiteral("call %1 of %2, %3").arg(position).arg(of).arg(
        persistent ? QStringLiteral("ENOSPC from then on") : QStringLiteral("one EIO"));
}

int sweep(const Plan& base, const std::function<void()>& prepare, const std::function<void()>& operation,
          const std::function<void(const Trial&)>& check)
{
    if (!available())
        qFatal("the fault library is not preloaded");
    const Disarm disarm_at_end;
    prepare();
    Plan counting = base;
    counting.fail_at = 0;
    arm(counting);
    operation();
    const int positions = matching_calls();
    disarm();
    for (const bool persistent : {true, false}) {
        for (int position = 1; position <= positions; ++position) {
            prepare();
            Plan plan = base;
            plan.fail_at = position;
            plan.error = persistent ? ENOSPC : EIO;
            plan.persistent = persistent;
            arm(plan);
            operation();
            disarm();
            Trial trial;
            trial.position = position;
            trial.of = positions;
            trial.persistent = persistent;
            check(trial);
            if (QTest::currentTestFailed()) {
                qWarning("failed after the fault at %s", qPrintable(trial.label()));
                return positions;
            }
        }
    }
    return positions;
}

} // namespace fault_injection
