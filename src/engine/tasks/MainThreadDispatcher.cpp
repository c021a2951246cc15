/*
 * Claims the creating thread as the main one, then drains the queue each frame.
 */
#include "engine/tasks/MainThreadDispatcher.h"

#include "engine/tasks/MainThreadQueue.h"

namespace engine {

void MainThreadDispatcher::OnCreate() { MainThreadQueue::SetMainThread(); }

void MainThreadDispatcher::OnFrame() { MainThreadQueue::Instance().Drain(); }

}  // namespace engine
