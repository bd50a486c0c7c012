/*
 * Lets scene data and timers call a script's methods by name. Bindings and delayed calls both end
 * in Script::call, which looks the name up in a table filled by the script's own declare();
 * sequences and clock readings go through the engine.
 */
#include "platform/script.h"

#include "platform/engine.h"
#include "platform/sequence.h"

namespace dig {

std::string Binding::describe() const {
  std::string s = className + "." + method;
  if (auto* i = std::get_if<int>(&arg)) s += "(" + std::to_string(*i) + ")";
  if (auto* t = std::get_if<std::string>(&arg)) s += "(" + *t + ")";
  return s;
}

void Binding::invoke() const {
  if (Script* s = target.get()) s->call(method, arg);
}

namespace {
class MethodCollector : public Fields {
 public:
  explicit MethodCollector(std::map<std::string, Method>& out) : out_(out) {}
  void field(const char*, FieldRef) override {}
  // The whole Method is replaced, so a name declared twice, even with different argument types,
  // keeps only the last declaration.
  void method(const char* name, Method m) override { out_[name] = std::move(m); }
  using Fields::method;

 private:
  std::map<std::string, Method>& out_;
};
}  // namespace

const std::map<std::string, Method>& Script::methods() const {
  // declare() runs for this table once, on the first lookup; a method it would declare only later
  // isn't found.
  if (!methods_) {
    methods_.emplace();
    MethodCollector c(*methods_);
    const_cast<Script*>(this)->declare(c);
  }
  return *methods_;
}

bool Script::hasMethod(const std::string& method, const BindingArg& arg) const {
  auto it = methods().find(method);
  if (it == methods().end()) return false;
  const Method& m = it->second;
  // The argument's type picks the slot: a method declared with methodInt accepts 3, but not "3" or
  // no argument.
  if (std::holds_alternative<int>(arg)) return bool(m.withInt);
  if (std::holds_alternative<std::string>(arg)) return bool(m.withString);
  return bool(m.plain);
}

bool Script::call(const std::string& method, const BindingArg& arg) {
  if (!hasMethod(method, arg)) return false;
  const Method& m = methods().at(method);
  if (auto* i = std::get_if<int>(&arg))
    m.withInt(*i);
  else if (auto* t = std::get_if<std::string>(&arg))
    m.withString(*t);
  else
    m.plain();
  return true;
}

void Script::startSequence(std::string name, Sequence seq) {
  engine().scheduler().start(*this, std::move(name), std::move(seq));
}

void Script::stopSequence(const std::string& name) { engine().scheduler().stop(*this, name); }

void Script::stopAllSequences() { engine().scheduler().stopAll(*this); }

namespace {
// The name is taken by value so that the coroutine owns it through the wait, when the caller's
// string may be gone.
Sequence callLater(Script* self, std::string method, float seconds) {
  co_await dig::wait(seconds);
  self->call(method);
}
}  // namespace

void Script::invoke(const std::string& method, float seconds) {
  startSequence(method, callLater(this, method, seconds));
}

float Script::deltaTime() const { return engine().deltaTime(); }

double Script::time() const { return engine().sceneTime(); }

}  // namespace dig
