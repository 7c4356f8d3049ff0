// Texts of the user-interface module that belong to no one page.
#pragma once

// Everywhere
#define IDS_WIZARD_TITLE                     179
#define IDS_CANCEL_QUESTION                  183
#define IDS_PASSWORD_DIALOG_PROPERTY         195
#define IDS_UNKNOWN_ERROR                    203
#define IDS_NOT_APPLICABLE                   349
#define IDS_COMMAND_BLOCKED_HINT             997
#define IDS_CHANGES_NOT_SAVED                5399

// The steps
#define IDS_STEP_CERTIFICATE                 312
// The numbers of the step texts say nothing about the order of the steps. Each name has to be
// mapped to its step explicitly.
#define IDS_STEP_SYNCHRONIZE                 422
#define IDS_STEP_CONFIRM                     1074
#define IDS_STEP_FEATURES                    1078
#define IDS_STEP_IDENTIFY                    1079
#define IDS_STEP_AUTHENTICATION              1093
#define IDS_STEP_PASSWORD                    1094
#define IDS_STEP_SECURE_EMAIL                1095
#define IDS_STEP_ENCRYPTED_FOLDER            1096
#define IDS_STEP_SECURE_DRIVE                1097
#define IDS_STEP_PASSWORD_RESET              1098
#define IDS_STEP_BACKUP_DEVICE               1099
#define IDS_STEP_CREATE_KEY                  1494
#define IDS_STEP_APPLY_FEATURES              1495

// The state of the defence against guessing
#define IDS_DEFENCE_HEADING                  461
// Locked and not locked are just two texts, while DefenceState has six values, so several states
// must share one or show neither.
#define IDS_DEFENCE_LOCKED                   462
#define IDS_DEFENCE_NOT_LOCKED               463
#define IDS_DEFENCE_TIME_HEADING             464
// PropertyItems::LockoutSeconds counts in seconds. To show it in minutes or hours the number has
// to be divided by 60 or 3600 first, so that it fits the unit in the text.
#define IDS_DEFENCE_SECONDS                  465
#define IDS_DEFENCE_MINUTES                  466
#define IDS_DEFENCE_HOURS                    467
#define IDS_DEFENCE_NO_TIME                  468
