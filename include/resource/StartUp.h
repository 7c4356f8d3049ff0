// Why the wizard does not start, or has nothing to do.
#pragma once

// The other wizards of the suite
#define IDS_MIGRATION_WIZARD                 182
#define IDS_PLATFORM_WIZARD                  252
#define IDS_BACKUP_WIZARD                    585
#define IDS_QUICK_WIZARD_NAME                837
#define IDS_PASSWORD_RESET_WIZARD            916
#define IDS_INITIALIZATION_WIZARD            1224

// Message boxes
#define IDS_SIBLING_RUNNING                  204
#define IDS_ALREADY_RUNNING                  210
#define IDS_RESET_ALREADY_ENABLED            392
#define IDS_RUNS_UNDER_OTHER_ACCOUNT         1120

// On the finish page
#define IDS_TPM_NOT_READY                    285
#define IDS_PLATFORM_NOT_INITIALIZED         286
#define IDS_TPM_DISABLED                     287
#define IDS_KEYS_UNUSABLE                    288
#define IDS_SELF_TEST_FAILED                 289
#define IDS_OWNER_CHANGED                    509
#define IDS_ENROLLMENT_FORBIDDEN             641
#define IDS_NO_FEATURE_AVAILABLE             642
#define IDS_USE_OTHER_WIZARD                 836
#define IDS_BAD_COMMAND_LINE                 1133
#define IDS_ENROLLMENT_FORBIDDEN_BY_SERVER   1196
#define IDS_RESTORE_PENDING                  1198
#define IDS_RESTORE_PENDING_ON_SERVER        1199
