// A frame kept as drawing steps instead of pixels. A scenario run that shows
// no preview window draws every frame into a record and rasterises only the
// frames it saves, by replaying the last record into the off-screen image.
#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Drawable.hpp>
#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/View.hpp>

#include <memory>
#include <vector>

// One step of a recorded frame, in the order the live frame would issue it.
struct FrameStep
{
    enum class Kind
    {
        Clear,        // clear the target to `colour`
        Draw,         // draw `drawable` in `view`
        ResetStates,  // the target's resetGLStates
        Pass,         // the renderer's captured 3D pass number `pass`
    };

    Kind kind = Kind::Clear;
    sf::Color colour;                        // Clear
    sf::View view;                           // Draw: the target's view when it was drawn
    std::unique_ptr<sf::Drawable> drawable;  // Draw: a copy of the shape, text or vertices
    sf::RenderStates states;                 // Draw: blend mode and the rest, as drawn
    std::size_t pass = 0;                    // Pass: index into the renderer's captured passes
};

struct FrameRecord
{
    bool recording = false;   // frames go into the record instead of the target
    bool rasterised = false;  // the current record has been replayed into the target
    std::vector<FrameStep> steps;
};
