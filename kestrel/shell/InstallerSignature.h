#pragma once
// The check that lets an installer run: its Authenticode signature must hold for the Windows trust
// provider, and it must be signed with the same certificate as a reference file (the running
// program, so only the program's own publisher can update it). Fails closed: an unsigned
// reference passes nothing.

#include <string>
#include <string_view>

#include "data/Error.h"

namespace kestrel {

// The path of the running program's executable.
std::string RunningProgramPath();

// The encoded certificate of the file's signer; an error for a file without a signature.
data::Result<std::string> SignerCertificate(std::string_view path);

// Passes when `path` carries a valid signature by the signer of `referencePath`.
data::Status VerifyPublisherSignature(std::string_view path, std::string_view referencePath);

}  // namespace kestrel
