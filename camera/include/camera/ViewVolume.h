#pragma once

// What the viewport shows: its field (the half-extent of the view at unit
// distance along its shorter side), its front and back clipping planes and its
// size in pixels (only its shape counts).
struct ViewVolume
{
    double field;
    double front;
    double back;
    int width;
    int height;
};
