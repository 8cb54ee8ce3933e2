// The two records of every menu: a row before layout and a laid-out button.
// Kept apart from the toolkit so the game header stays free of drawing code.
#pragma once

#include <string>

// A menu row laid out as a column by layoutMenu.
struct MenuRow
{
    std::string label;  // text shown on the button
    int id = 0;         // action id returned when the row is picked
};

// A laid-out menu entry in the 960x540 interface view.
struct Button
{
    std::string label;     // text drawn centred on the button (UTF-8)
    float x = 0.0f;        // top-left corner, view units
    float y = 0.0f;
    float width = 0.0f;    // size, view units
    float height = 0.0f;
    bool enabled = true;   // a disabled button can be selected but not picked
    int id = 0;            // action id, meaningful per screen; never -1
    bool stepsSideways = false;  // left and right step its value instead of moving the cursor
    int labelGroup = -1;   // buttons of one group >= 0 draw their labels at one size
    std::string labelTail; // drawn after the label and never cut: a long label gives way first

    // Half-open on the far edges, so touching buttons never share a point.
    bool contains(float px, float py) const;
};
