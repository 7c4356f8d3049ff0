#!/usr/bin/env bash
# Throwaway keys, and the signatures made with them. Run with the name of a function, or source it.
# A party NAME is the files NAME.key and NAME.crt; the latter holds its whole chain.
set -euo pipefail

readonly tools=$(dirname "${BASH_SOURCE[0]}")
readonly signer_organization='Morvanta Stand-in Signer' issuer_organization='Stand-in Trust'
readonly authority=basicConstraints=critical,CA:TRUE code_signer=extendedKeyUsage=codeSigning

make_key() { # NAME [BITS]
    openssl genrsa -out "$1.key" "${2:-2048}" 2>/dev/null
}

certify() { # NAME ORGANIZATION EXTENSION [ISSUER], self-signed without an issuer
    local issuer=(-key "$1.key")
    [[ -f $1.key ]] || make_key "$1"
    [[ -z ${4-} ]] || issuer=(-CA "$4.crt" -CAkey "$4.key" -set_serial "0x$(openssl rand -hex 8)")
    openssl req -new -key "$1.key" -subj "/O=$2/CN=${1##*/}" |
        openssl x509 -req "${issuer[@]}" -days 7300 -extfile <(echo "$3") -out "$1.crt" 2>/dev/null
    [[ -z ${4-} ]] || cat "$4.crt" >>"$1.crt"
}

# The trust settings of a build in FOLDER, and the keys that satisfy them in FOLDER/private.
make_trust() { # FOLDER
    local keys=$1/private name
    mkdir -p "$keys"
    make_key "$keys/root-1024" 1024
    make_key "$keys/product" 1024
    make_key "$keys/sdk"
    certify "$keys/root-1024" 'Stand-in Root' $authority
    certify "$keys/root-2048" 'Stand-in Root' $authority
    certify "$keys/issuer" "$issuer_organization" $authority "$keys/root-2048"
    certify "$keys/signer" "$signer_organization" $code_signer "$keys/issuer"
    for name in root-1024 root-2048 product sdk; do
        openssl pkey -in "$keys/$name.key" -pubout -out "$1/$name.pem"
    done
    echo "$issuer_organization" >"$1/issuer.txt"
    echo "$signer_organization" >"$1/signer.txt"
}

sign_catalog() { # MODULE CATALOG SIGNER [DIGEST]
    local output
    python3 "$tools/make_catalog.py" "$1" "$2.unsigned" "${4:-sha1}"
    rm -f "$2"
    output=$(osslsigncode sign -certs "$3.crt" -key "$3.key" -h sha256 -in "$2.unsigned" -out "$2" 2>&1) ||
        { echo "$output" >&2 && return 1; }
    rm "$2.unsigned"
}

# CryptoAPI wants the least significant byte first.
sign_detached() { # MODULE SIGNATURE SIGNER DIGEST
    openssl dgst "-$4" -sign "$3.key" "$1" |
        python3 -c 'import sys; sys.stdout.buffer.write(sys.stdin.buffer.read()[::-1])' >"$2"
}

[[ ${BASH_SOURCE[0]} != "$0" ]] || "$@"
