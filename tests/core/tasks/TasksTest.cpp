/*
 * Drives a sequential and a parallel task manager and compares three things: the shared log of
 * starts, the count of unfinished tasks and a counter raised by the completion callback. Ending a
 * task makes the queue start the next one at once, inside that call. Completion is reported later
 * by a routine that checks once per frame, so a test has to run engine frames before it can see
 * the counter move.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/tasks/ATask.h"
#include "core/tasks/QueueTasksManager.h"
#include "core/tasks/TasksManager.h"
#include "platform/engine/Engine.h"

namespace {

// A task that finishes when the test says so; records when it was started.
class ManualTask : public ATask {
public:
    // The log is kept by reference, so it has to outlive the task.
    ManualTask(std::vector<std::string>& log, std::string name)
        : _log(log), _name(std::move(name)) {}
    void Process() override { _log.push_back("start " + _name); }
    void Finish() { OnFinishTask(); }

private:
    std::vector<std::string>& _log;
    std::string _name;
};

// A task whose work is done within Init (the base Process).
class InstantTask : public ATask {
public:
    InstantTask(std::vector<std::string>& log, std::string name)
        : _log(log), _name(std::move(name)) {}
    // The base call comes last because it can finish the task and start the next one before it
    // returns. Logging after it would record the starts in reverse.
    void OnStartTask() override {
        _log.push_back("start " + _name);
        ATask::OnStartTask();
    }

private:
    std::vector<std::string>& _log;
    std::string _name;
};

class TasksTest : public ::testing::Test {
protected:
    Engine::Engine engine;
    std::vector<std::string> log;
    int finished = 0;

    std::shared_ptr<ManualTask> Manual(const std::string& name) {
        return std::make_shared<ManualTask>(log, name);
    }
};

TEST_F(TasksTest, QueueRunsTasksOneAfterAnotherAndCountsTheRunningOne) {
    QueueTasksManager queue;
    std::array tasks{Manual("a"), Manual("b"), Manual("c")};
    for (auto& task : tasks) {
        queue.AddTask(task);
    }
    EXPECT_EQ(queue.TasksCount(), 3);

    // The empty callback leaves reporting to the routine started by hand below, so only that
    // routine can raise the counter.
    queue.StartProcessing({});
    engine.StartRoutine(queue.Processing([this] { ++finished; }));
    EXPECT_EQ(log, (std::vector<std::string>{"start a"}));
    // The running task still counts: a runs while b and c wait, which makes 3.
    EXPECT_EQ(queue.TasksCount(), 3);

    tasks[0]->Finish();
    EXPECT_EQ(log, (std::vector<std::string>{"start a", "start b"}));
    EXPECT_EQ(queue.TasksCount(), 2);

    engine.RunFrames(3);  // nothing moves while b runs
    EXPECT_EQ(queue.TasksCount(), 2);
    // Finishing b starts c inside the call, so c is already running when the next line ends it.
    tasks[1]->Finish();
    tasks[2]->Finish();
    EXPECT_EQ(queue.TasksCount(), 0);
    EXPECT_EQ(finished, 0);  // reported by the per-frame check, not by the finish itself

    engine.RunFrames(1);
    EXPECT_EQ(finished, 1);
    engine.RunFrames(3);
    EXPECT_EQ(finished, 1);
}

TEST_F(TasksTest, QueueStartsTheNextTaskWithinTheCallWhenATaskFinishesInsideInit) {
    QueueTasksManager queue;
    queue.AddTask(std::make_shared<InstantTask>(log, "a"));
    queue.AddTask(std::make_shared<InstantTask>(log, "b"));
    queue.AddTask(Manual("c"));

    queue.StartProcessing({});

    EXPECT_EQ(log, (std::vector<std::string>{"start a", "start b", "start c"}));
    // Both instant tasks are gone before StartProcessing returns; only c, which waits for Finish,
    // is left.
    EXPECT_EQ(queue.TasksCount(), 1);
}

TEST_F(TasksTest, QueueIgnoresATaskThatFinishesTwice) {
    QueueTasksManager queue;
    auto first = Manual("a");
    queue.AddTask(first);
    queue.AddTask(Manual("b"));
    queue.AddTask(Manual("c"));
    queue.StartProcessing({});

    // The first call takes the count from 3 to 2 and starts b. If the second also counted, b would
    // be dropped while running, c would start and the count would be 1.
    first->Finish();
    first->Finish();

    EXPECT_EQ(queue.TasksCount(), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"start a", "start b"}));
}

TEST_F(TasksTest, TasksOutliveADroppedQueueSafely) {
    auto task = Manual("a");
    auto queue = std::make_unique<QueueTasksManager>();
    queue->AddTask(task);
    queue->AddTask(Manual("b"));
    queue->StartProcessing({});
    // The test's own pointer keeps a alive after its manager is gone.
    queue.reset();

    task->Finish();  // its finish step must not reach the dropped manager

    EXPECT_EQ(log, (std::vector<std::string>{"start a"}));
}

// Every order in which three parallel tasks can finish.
class ParallelFinishOrder : public TasksTest,
                            public ::testing::WithParamInterface<std::array<int, 3>> {};

TEST_P(ParallelFinishOrder, ReportsOnceAtTheFirstFrameCheckAfterTheLastFinished) {
    TasksManager manager;
    std::array tasks{Manual("0"), Manual("1"), Manual("2")};
    for (auto& task : tasks) {
        manager.AddTask(task);
    }

    manager.StartProcessing([this] { ++finished; });
    // All three start within the call, from the last added to the first.
    EXPECT_EQ(log, (std::vector<std::string>{"start 2", "start 1", "start 0"}));
    EXPECT_EQ(manager.TasksCount(), 3);

    const std::array<int, 3> order = GetParam();
    for (int i = 0; i < 3; ++i) {
        tasks[order[i]]->Finish();
        EXPECT_EQ(manager.TasksCount(), 2 - i);
        EXPECT_EQ(finished, 0);
        // Frames run between finishes show that the check waits for all three. After the last
        // finish no frame runs here, so the counter is still 0.
        if (i < 2) {
            engine.RunFrames(1);
            EXPECT_EQ(finished, 0);
        }
    }

    engine.RunFrames(1);
    EXPECT_EQ(finished, 1);
    engine.RunFrames(5);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(manager.processingRoutine().IsRunning());
}

// next_permutation visits every order only when it begins with the sorted one. From 0, 1, 2 it
// gives 6 orders and returns false after 2, 1, 0.
std::vector<std::array<int, 3>> AllOrders() {
    std::array<int, 3> order{0, 1, 2};
    std::vector<std::array<int, 3>> orders;
    do {
        orders.push_back(order);
    } while (std::next_permutation(order.begin(), order.end()));
    return orders;
}

INSTANTIATE_TEST_SUITE_P(Tasks, ParallelFinishOrder, ::testing::ValuesIn(AllOrders()));

}  // namespace
