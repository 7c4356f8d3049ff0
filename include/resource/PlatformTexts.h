// The platform text module, which the suite's programs share.
#pragma once

// The product
#define IDS_LOGO_MISSING                     3020
// KelvimarApp.cpp loads this module into m_textModule but makes the user-interface module the
// resource module. The numbers here therefore belong to a string table of their own.
#define IDS_MAKER_AND_FAMILY                 3021
#define IDS_PRODUCT_FAMILY                   3022
#define IDS_PRODUCT_CAPTION                  3116

// Devices and password fields
#define IDS_TYPE_SMART_CARD                  2128
#define IDS_TYPE_OTHER_DEVICE                2129
#define IDS_TYPE_BIOMETRIC                   2140
#define IDS_SMART_CARD_LOCKED                2134
#define IDS_WRONG_PIN                        2137
#define IDS_INSERT_SMART_CARD                2141
#define IDS_WRONG_PIN_LAST_ATTEMPT           2146
#define IDS_SMART_CARD_REMOVED               2148
#define IDS_NO_DEVICE_TO_SYNCHRONIZE         2155
#define IDS_PASTE_REFUSED                    2224

// A refused secret, in full
#define IDS_WRONG_PASSWORD                   3000
#define IDS_WRONG_PASSPHRASE                 3001
#define IDS_ATTEMPTS_LEFT                    3002
#define IDS_LOCKS_AFTERWARDS                 3003
#define IDS_FORGOTTEN_SECRET_HINT            3004
#define IDS_TPM_LOCKED                       3005
#define IDS_TRIED_WHILE_LOCKED               3006
#define IDS_LOCKED_FOR_A_WHILE               3007
// Seconds, minutes and hours are 3008, 3009 and 3010 here, but 3101, 3102 and 3113 among the brief
// texts. An offset by unit fits only this set: for the brief hours it would give 3101 + 2 = 3103,
// which is no id in this list.
#define IDS_LOCKED_SECONDS                   3008
#define IDS_LOCKED_MINUTES                   3009
#define IDS_LOCKED_HOURS                     3010
#define IDS_LOCKOUT_OWNER_ADVICE             3011
#define IDS_LOCKOUT_USER_ADVICE              3012
#define IDS_ONE_ATTEMPT_LEFT                 3017
#define IDS_ATTEMPTS_WARNING                 3018

// A refused secret, in one sentence
#define IDS_BRIEF_LOCKED                     3100
#define IDS_BRIEF_LOCKED_SECONDS             3101
#define IDS_BRIEF_LOCKED_MINUTES             3102
#define IDS_BRIEF_WRONG_PASSWORD             3110
// One above the text without a count, 3110; the passphrase pair, 3114 and 3115, keeps the same
// step.
#define IDS_BRIEF_PASSWORD_ATTEMPTS          3111
#define IDS_BRIEF_TRIED_WHILE_LOCKED         3112
#define IDS_BRIEF_LOCKED_HOURS               3113
#define IDS_BRIEF_WRONG_PASSPHRASE           3114
#define IDS_BRIEF_PASSPHRASE_ATTEMPTS        3115
