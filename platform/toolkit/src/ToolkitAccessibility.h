#pragma once

// How assistive technology meets the toolkit's widgets: the spin edit as a spin
// button with a value, a label as the group of the controls it heads, a form as a frame,
// an announcer as a notification.

// Puts the toolkit's accessible interfaces before Qt's own. Cheap to call again; the
// widgets call it as they are made, before their first part exists.
void installToolkitAccessibility();
