#pragma once
// The installation's secret for the online board. The board keeps only a hash of it as the owner
// of the records this installation writes, and lets only their owner change or remove them, so
// the secret is made once from the operating system's random source and kept in the profile
// store for good. It is never logged.
#include <string>

namespace zv::board {

// The stored secret; made (32 random bytes as 64 hex digits) and stored when there is none yet,
// or when what is stored is not such a secret.
std::string secret();
// The header that carries it on every write: "Authorization: Bearer <secret>".
std::string authorizationHeader();

}  // namespace zv::board
