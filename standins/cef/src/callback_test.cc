/*
 * Compile-time checks and runtime tests pin down what the bind and callback headers accept and how
 * bound callbacks behave. The static_asserts probe base::Bind through a substitution-failure
 * detector and test which conversions into Callback and Closure compile. The tests cover argument
 * order, the references held for raw and Unretained receivers, copies sharing one binding, and
 * WeakPtr receivers whose calls are dropped once invalidated.
 */
#include "include/base/cef_bind.h"
#include "include/base/cef_callback.h"
#include "include/base/cef_weak_ptr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

#include "include/cef_base.h"

namespace {

// True when base::Bind accepts a functor of type F with bound arguments A.
template <typename Void, typename F, typename... A>
struct CanBindImpl : std::false_type {};
// This specialisation is chosen only when the Bind expression inside void_t compiles; otherwise
// substitution fails quietly and the false primary template stays.
template <typename F, typename... A>
struct CanBindImpl<std::void_t<decltype(base::Bind(std::declval<F>(), std::declval<A>()...))>,
                   F, A...> : std::true_type {};
template <typename F, typename... A>
constexpr bool CanBind = CanBindImpl<void, F, A...>::value;

int Add(int a, int b) { return a + b; }
void Nothing() {}

auto kLambda = [] {};
auto kIntLambda = [](int) {};

// What CEF 75 builds from, and nothing else: no lambdas or other callables,
// and no Callback made directly from one, so code written against these
// headers builds against CEF's own.
static_assert(CanBind<int (*)(int, int), int>, "functions bind");
static_assert(CanBind<base::Callback<int(int, int)>, int>, "callbacks bind");
static_assert(!CanBind<decltype(kLambda)>, "lambdas do not bind");
static_assert(!CanBind<decltype(kIntLambda), int>, "lambdas with arguments do not bind");
static_assert(!std::is_constructible<base::Closure, decltype(kLambda)>::value,
              "a Closure is not made from a lambda");
static_assert(!std::is_constructible<base::Closure, void (*)()>::value,
              "a Closure is not made from a bare function");
static_assert(!std::is_constructible<base::Closure, std::nullptr_t>::value,
              "a null Closure is default-constructed");
static_assert(!std::is_convertible<base::Callback<int()>, base::Closure>::value,
              "the result type is part of the signature");
static_assert(std::is_same<decltype(base::Bind(&Add, 1)), base::Callback<int(int)>>::value,
              "bound arguments leave the rest of the signature");

// alive counts the live Counters, so a test can see whether a callback's reference is the last
// one; Plus adds that count to its argument.
class Counter : public base::RefCountedThreadSafe<Counter> {
 public:
  explicit Counter(int* alive) : alive_(alive) { ++*alive_; }
  int Plus(int n) const { return n + *alive_; }
  void Append(const std::string& text, std::string* out) { *out += text; }

 private:
  friend class base::RefCountedThreadSafe<Counter>;
  ~Counter() { --*alive_; }
  int* alive_;
};

TEST(BindTest, BoundAndRunArgumentsArriveInOrder) {
  base::Callback<int(int)> add_two = base::Bind(&Add, 2);
  EXPECT_EQ(add_two.Run(40), 42);
  EXPECT_EQ(base::Bind(&Add, 1, 2).Run(), 3);
  // A Callback binds like a function.
  EXPECT_EQ(base::Bind(add_two, 5).Run(), 7);
}

TEST(BindTest, RawReceiverIsKeptAliveUnretainedIsNot) {
  int alive = 0;
  Counter* counter = new Counter(&alive);
  // Binding a raw pointer to a refcounted receiver takes a reference, so the Counter made with new
  // now has one owner, the callback.
  base::Callback<int(int)> kept = base::Bind(&Counter::Plus, counter);
  EXPECT_EQ(alive, 1);
  {
    // This takes a second reference and drops it at the brace; the callback's own reference keeps
    // alive at 1, and Plus(1) then gives 1 + 1 = 2.
    scoped_refptr<Counter> last(counter);
  }
  EXPECT_EQ(alive, 1) << "the callback holds a reference";
  EXPECT_EQ(kept.Run(1), 2);
  kept.Reset();
  EXPECT_EQ(alive, 0);

  scoped_refptr<Counter> owned = new Counter(&alive);
  std::string text;
  base::Callback<void(std::string*)> append =
      base::Bind(&Counter::Append, base::Unretained(owned.get()), "a");
  EXPECT_TRUE(owned->HasOneRef());
  append.Run(&text);
  append.Run(&text);
  EXPECT_EQ(text, "aa");
}

TEST(BindTest, CopiesShareOneBinding) {
  base::Closure null;
  EXPECT_TRUE(null.is_null());
  base::Closure closure = base::Bind(&Nothing);
  base::Closure copy = closure;
  EXPECT_FALSE(copy.is_null());
  EXPECT_TRUE(copy.Equals(closure));
  // Equals compares bindings, not targets: a copy shares the binding, but a fresh Bind of the same
  // function is a different one.
  EXPECT_FALSE(copy.Equals(base::Bind(&Nothing)));
  copy.Reset();
  EXPECT_TRUE(copy.is_null());
  EXPECT_FALSE(closure.is_null());
}

class Tally {
 public:
  void Add(int n) { total += n; }
  int total = 0;
  // Invalidating or destroying this factory turns every WeakPtr it handed out null.
  base::WeakPtrFactory<Tally> weak_factory{this};
};

void AddThrough(base::WeakPtr<Tally> tally, int n, bool* called) {
  *called = true;
  if (tally)
    tally->Add(n);
}

TEST(BindTest, WeakReceiverGoneDropsTheCall) {
  auto tally = std::make_unique<Tally>();
  base::Closure add = base::Bind(&Tally::Add, tally->weak_factory.GetWeakPtr(), 2);
  base::WeakPtr<Tally> weak = tally->weak_factory.GetWeakPtr();
  add.Run();
  EXPECT_EQ(tally->total, 2);
  // After this, the bound call with a weak receiver is skipped, so total stays 2.
  tally->weak_factory.InvalidateWeakPtrs();
  add.Run();
  EXPECT_EQ(tally->total, 2);
  EXPECT_FALSE(weak);
  // New pointers work again; a destroyed factory invalidates them.
  base::Closure again = base::Bind(&Tally::Add, tally->weak_factory.GetWeakPtr(), 3);
  again.Run();
  EXPECT_EQ(tally->total, 5);
  weak = tally->weak_factory.GetWeakPtr();
  // Destroying the Tally destroys its factory, so weak reads null and again.Run() below does
  // nothing.
  tally.reset();
  EXPECT_EQ(weak.get(), nullptr);
  again.Run();

  // Only a method's receiver decides: a function taking a WeakPtr runs.
  bool called = false;
  // A WeakPtr passed as an ordinary argument does not cancel the call; AddThrough runs and checks
  // it itself.
  base::Bind(&AddThrough, weak, 1, &called).Run();
  EXPECT_TRUE(called);
}

}  // namespace
