// Drawing primitives that follow the draw state: cylinders (which also go to an open ".ray"
// file), coordinate axes and a small bitmap font.
#pragma once

// ---- Tessellation ----------------------------------------------------------

// Slices of every cylinder and of its caps, for a quality value. Values outside HIGH..POOR get
// the MEDIUM tessellation. Each straight side is one stack and each cap one loop.
int divisionsFor(int quality);

// ---- Primitives (need a current OpenGL context) ----------------------------

// A capped cylinder or cone along local +z from 0 to height. While a ".ray" file is open it is
// written there instead of drawn.
void drawCylinder(double height, double bottomRadius, double topRadius);

// The mesh's faces as filled polygons with their normals: triangles and quadrilaterals as they
// come, each run of one kind in one batch.
struct Mesh;
void drawMesh(const Mesh& mesh);

// Axes of length 5 from the origin in red, green and blue, labelled "X", "Y" and "Z". Leaves
// flat shading selected.
void drawAxes();

// Draws text at the current raster position. Only "A" to "Z" and the space have glyphs; each
// advances the raster position by 10 pixels.
void drawText(const char* text);
