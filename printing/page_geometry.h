// The page of a device as inputs are rendered for it.
#pragma once

// The page of the device: its pixels and its resolution along each axis.
struct PageGeometry {
  int width;
  int height;
  int xDpi;
  int yDpi;
};
