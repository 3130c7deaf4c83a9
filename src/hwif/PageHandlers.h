#pragma once
// The serial and parallel handlers, whose settings the configuration's Serial I/F and Parallel
// I/F pages show and set for every model, whichever interface the model drives.

namespace PageHandlers {

// Each of the two that the receiver does not drive stands by in the model's section with the
// settings stored there: no port opened, no line touched, and nothing saved but what the user
// sets on it. Runs after receiver set-up.
void FollowModel();

}  // namespace PageHandlers
