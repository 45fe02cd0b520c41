#pragma once

// The real-window test's hand inside the application (debug builds only). Started only when
// the environment variable ZOR_TEST_DRIVER names the test's local socket: it then connects to
// it, receives one command a line (JSON) and answers each with what it saw (JSON):
//   {"do": "stops"}               the tour's stops: {"stops": [class names]}
//   {"do": "stop", "index": i}    reaches stop i as the user does and checks the window
//   {"do": "ride"}                the ride form: its voice prompt, a ride started and ended
//   {"do": "prefix"}              the add-vehicle form's prefix picker: a row, then "确定"
//   {"do": "feedback"}            the feedback form: a refused send and its toast
//   {"do": "booking"}             the exit-entry hub's booking where no browser starts
//   {"do": "startup"}             a new user's start without a network (the application
//                                 started with ZOR_TEST_WITHOUT_NETWORK set): the network
//                                 alert alone over the data offer, then the offer again
//   {"do": "largephoto"}          the avatar from a 48-megapixel photo, then a damaged one
//   {"do": "quit"}                ends the application
// Each answer carries "faults": what a user would call broken (an input panel nobody opened,
// a toast outside the window or in the way of taps, a list that rests past its last row, a
// screen not reached). The driver starts with the fixture user's stored login and gesture
// lock, as the offscreen tour does (without a network, as a new user instead).
namespace TestDriver {

// Before the application's screens are installed.
void startIfAsked();

} // namespace TestDriver
