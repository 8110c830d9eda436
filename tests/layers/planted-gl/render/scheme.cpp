// Drawing code that calls GL directly instead of through the layer.
#include <GL/gl.h>

void Draw() { glBegin(GL_LINES); }
