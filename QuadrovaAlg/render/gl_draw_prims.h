#pragma once
// Small immediate-mode pieces that the painter's drawing files share.
#include <initializer_list>

#include "geometry/point.h"
#include "render/gl_layer.h"

namespace KESL::Q6D::detail {

// Each integer coordinate converted exactly.
inline void Vertex(const tPointNd<Long, 3>& p)
{
    GL().Vertex3d(static_cast<double>(p[0]), static_cast<double>(p[1]), static_cast<double>(p[2]));
}

// One primitive of its own through the points.
inline void Primitive(GLPrimitive mode, std::initializer_list<tPointNd<Long, 3>> points)
{
    GL().Begin(mode);
    for (const tPointNd<Long, 3>& p : points) Vertex(p);
    GL().End();
}

inline void Segment(const tPointNd<Long, 3>& from, const tPointNd<Long, 3>& to)
{
    Primitive(GLPrimitive::Lines, {from, to});
}

}  // namespace KESL::Q6D::detail
