#include "workshop/ApplicatorListener.h"

namespace dig {

void ApplicatorListener::declare(Fields& f) { f.field("hint", &hint); }
void ApplicatorListener::start() {}
void ApplicatorListener::onDragBegin(const PointerEvent&) { toolDragBegin(); }
void ApplicatorListener::onDrag(const PointerEvent& e) { toolDrag(e); }
void ApplicatorListener::onDragEnd(const PointerEvent&) { toolDragEnd(); }
void ApplicatorListener::onContactStart(GameObject& other) { toolContact(other); }

}  // namespace dig
