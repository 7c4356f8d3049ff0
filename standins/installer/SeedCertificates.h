#pragma once

#include "standins/installer/Scenario.h"

// Gives the user the scenario's certificates. Each line of [certificates] is "<subject> = <traits>", and the traits are
// a list of:
//   efs, email, client              its purposes
//   from <day>, to <day>            counted from today; without them it is valid from today for a year
//   address <text>, issuer <text>
//   no-signing, no-key              what it lacks
//   judged <day>                    the provider judges its dates as on that day, counted from today
//   token, other-provider           who keeps its key, when not the TPM's cryptographic provider
//   current, encrypts               it is the user's EFS certificate; Windows encrypts files with it
//   undecodable                     the provider keeps bytes in its place that cannot be decoded
// A line without traits stands for no certificate. "certificates = <number>" in [user] adds that many more for EFS.
void SeedCertificates(const Scenario& scenario);
