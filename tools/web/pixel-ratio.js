// SDL sizes the canvas's backing store by the device pixel ratio. A phone's 3 or more would fill
// up to 9 pixels per CSS pixel for a picture the eye cannot tell from 4, so the ratio is capped
// (Module.maxPixelRatio, 2 unless the page says otherwise). The 3D keeps its own dynamic
// resolution inside that.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio: function () {
    var ratio = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    var cap = (typeof Module.maxPixelRatio == 'number' && Module.maxPixelRatio > 0) ? Module.maxPixelRatio : 2;
    return Math.min(ratio, cap);
  }
});
