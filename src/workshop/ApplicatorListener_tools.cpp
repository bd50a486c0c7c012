#include "workshop/ApplicatorListener.h"

namespace dig {

void ApplicatorListener::toolDragBegin() {}
void ApplicatorListener::toolDrag(const PointerEvent&) {}
void ApplicatorListener::toolDragEnd() {}
void ApplicatorListener::toolContact(GameObject&) {}

}  // namespace dig
