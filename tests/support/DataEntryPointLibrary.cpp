// A library that exports the retained-mode entry point's name as data, as a
// damaged or foreign libd3drm.so might: calling it would jump into data.

extern "C" {
__attribute__((visibility("default"))) unsigned char Direct3DRMCreate[64] = {};
}
