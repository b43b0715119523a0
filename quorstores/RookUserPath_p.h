// What the user folder functions keep for the process, for the library's own tests.
#pragma once

namespace quorstores::detail {

// Forgets both folders, as at the start of a process.
void ForgetUserFolders();

}
