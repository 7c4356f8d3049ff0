#!/usr/bin/env bash
# Signs a module in the ways that ApprovalTest.cpp tries, with openssl and osslsigncode.
# usage: make_signatures.sh KEYS MODULE OTHER-MODULE FOLDER
source "$(dirname "$0")/../../tools/signing.sh"
readonly keys=$1 module=$2 other_module=$3
mkdir -p "$4"
cd "$4"

# NAME.cat, by a signer of that organization below that issuer. All share a key, since making one takes a while.
catalog_by() { # NAME ORGANIZATION ISSUER [EXTENSION]
    cp "$keys/signer.key" "$1.key"
    certify "$1" "$2" "${4:-$code_signer}" "$3"
    sign_catalog "$module" "$1.cat" "$1"
}

# The same with the right signer's name, below a new issuer.
catalog_below() { # NAME ROOT [ISSUER-ORGANIZATION [ISSUER-EXTENSION]]
    cp "$keys/sdk.key" "$1-issuer.key"
    certify "$1-issuer" "${3:-$issuer_organization}" "${4:-$authority}" "$2"
    catalog_by "$1" "$signer_organization" "$1-issuer"
}

sign_catalog "$module" honest.cat "$keys/signer"
sign_catalog "$module" sha256.cat "$keys/signer" sha256
catalog_below short-root "$keys/root-1024"
osslsigncode verify -CAfile "$keys/root-2048.crt" -catalog honest.cat -in "$module" >verdict.txt 2>&1
rm -f embedded.dll
osslsigncode sign -certs "$keys/signer.crt" -key "$keys/signer.key" -in "$module" -out embedded.dll >/dev/null

sign_catalog "$other_module" other-module.cat "$keys/signer"
python3 "$tools/make_catalog.py" "$module" unsigned.cat
catalog_by other-signer "${signer_organization%?}!" "$keys/issuer"
catalog_by longer-signer "$signer_organization!" "$keys/issuer"
catalog_by web-server "$signer_organization" "$keys/issuer" extendedKeyUsage=serverAuth
catalog_below other-issuer "$keys/root-2048" "${issuer_organization%?}!"
catalog_below no-authority "$keys/root-2048" "$issuer_organization" basicConstraints=CA:FALSE

# A root that differs from the real one in its key alone.
mkdir -p false
certify false/root-2048 'Stand-in Root' $authority
catalog_below other-root false/root-2048
# Its chain with the real root in its place, and no key identifier that would give that away.
catalog_below real-root-appended false/root-2048 "$issuer_organization" "$authority"$'\nauthorityKeyIdentifier=none'
{
    openssl x509 -in real-root-appended.crt
    openssl x509 -in real-root-appended-issuer.crt
    cat "$keys/root-2048.crt"
} >chain.crt
mv chain.crt real-root-appended.crt
sign_catalog "$module" real-root-appended.cat real-root-appended

sign_detached "$module" product.zqsign "$keys/product" md5
sign_detached "$module" sdk.zqsign "$keys/sdk" sha1
sign_detached "$module" other-key.zqsign "$keys/root-1024" md5
sign_detached "$module" other-digest.zqsign "$keys/product" sha1
touch complete
