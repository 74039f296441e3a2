#pragma once

// The four kinds of toast. A Loading toast also blocks input while it is up.
enum class ToastType { Loading = 0, Notification = 1, Error = 2, Unlock = 3 };
