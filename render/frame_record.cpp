// The doors through which every frame reaches the render target. Drawing live,
// they pass straight through; while frames are recorded they keep the frame's
// 2D draws, clears and state resets in order, with the renderer's captured 3D
// passes between them, and the replay issues all of it to GL at once.
#include "core/game.hpp"

#include <SFML/Graphics/VertexArray.hpp>

void ZentTimewheel::clearTarget(sf::Color colour)
{
    if (!frameRecord.recording)
    {
        target->clear(colour);
        return;
    }
    FrameStep step;
    step.kind = FrameStep::Kind::Clear;
    step.colour = colour;
    frameRecord.steps.push_back(std::move(step));
}

void ZentTimewheel::drawOnTarget(const sf::Vertex* vertices, std::size_t count, sf::PrimitiveType type,
                                 const sf::RenderStates& states)
{
    if (!frameRecord.recording)
    {
        target->draw(vertices, count, type, states);
        return;
    }
    auto array = std::make_unique<sf::VertexArray>(type, count);
    for (std::size_t i = 0; i < count; ++i)
        (*array)[i] = vertices[i];
    FrameStep step;
    step.kind = FrameStep::Kind::Draw;
    step.view = target->getView();
    step.drawable = std::move(array);
    step.states = states;
    frameRecord.steps.push_back(std::move(step));
}

void ZentTimewheel::resetTargetStates()
{
    if (!frameRecord.recording)
    {
        target->resetGLStates();
        return;
    }
    FrameStep step;
    step.kind = FrameStep::Kind::ResetStates;
    frameRecord.steps.push_back(std::move(step));
}

void ZentTimewheel::endPass()
{
    renderer.endFrame();
    if (!frameRecord.recording || renderer.capture.passes.empty())
        return;
    FrameStep step;
    step.kind = FrameStep::Kind::Pass;
    step.pass = renderer.capture.passes.size() - 1;
    frameRecord.steps.push_back(std::move(step));
}

// Starts a new record: the last frame's steps and captured passes go, and the
// renderer records instead of drawing.
void ZentTimewheel::beginFrameRecord()
{
    frameRecord.steps.clear();
    frameRecord.rasterised = false;
    renderer.resetCapture();
    renderer.capturing = true;
}

// Issues the recorded frame to the target, once per record. The target's view
// is left as the frame left it.
void ZentTimewheel::rasteriseFrameRecord()
{
    if (!target || frameRecord.rasterised)
        return;
    frameRecord.rasterised = true;
    const sf::View kept = target->getView();
    target->setActive(true);
    for (const FrameStep& step : frameRecord.steps)
    {
        switch (step.kind)
        {
        case FrameStep::Kind::Clear:
            target->clear(step.colour);
            break;
        case FrameStep::Kind::Draw:
            target->setView(step.view);
            target->draw(*step.drawable, step.states);
            break;
        case FrameStep::Kind::ResetStates:
            target->resetGLStates();
            break;
        case FrameStep::Kind::Pass:
            if (step.pass < renderer.capture.passes.size())
                renderer.replayPass(renderer.capture.passes[step.pass]);
            break;
        }
    }
    target->setView(kept);
}
