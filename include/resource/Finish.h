// The finish page.
#pragma once

// The page
#define IDD_FINISH                           120
#define IDC_FINISH_HEADING                   247
#define IDC_FINISH_TITLE                     249
#define IDC_FINISH_SUMMARY                   253
#define IDH_USING_THE_FEATURES               8011
#define IDS_RESTART_FAILED                   270
#define IDS_RESTART_QUESTION                 301
#define IDS_FINISH_PARTLY_TITLE              626
#define IDS_FINISH_CLOSING                   635
#define IDS_FINISH_FAILED_TITLE              914
// The link and the words after it are separate strings, 1502 and 1504, so a translation has to
// read well when they are joined.
#define IDS_FINISH_LINK                      1502
#define IDS_FINISH_AFTER_LINK                1504

// What was done
#define IDS_KEY_CREATED                      283
#define IDS_FEATURES_SET_UP                  294
#define IDS_DONE_SECURE_EMAIL                296
#define IDS_DONE_ENCRYPTED_FOLDER            297
#define IDS_DONE_FOLDER_SKIPPED              389
#define IDS_RESET_ENABLED                    391
#define IDS_BACKUP_TOKEN_WRITTEN             394
#define IDS_DEVICE_LINE                      421
#define IDS_DONE_OWN_CERTIFICATE             831
// Here the plural is 1028 and the singular 1029. The failures have it the other way round, with
// 295 for one feature and 299 for several.
#define IDS_FEATURES_CONFIGURED              1028
#define IDS_FEATURE_CONFIGURED               1029
#define IDS_DEVICE_SYNCHRONIZED              1145
#define IDS_AUTHENTICATION_KEPT              1146
// A success, although its number follows straight on IDS_DRIVE_NOT_LOADED_ADVICE, 5397, in the
// failure group.
#define IDS_DONE_SECURE_DRIVE_WITH_NOTE      5398
#define IDS_BACKUP_WRITTEN_THEN_FAILED       5401

// What was not
#define IDS_FEATURE_FAILED                   295
// Failures and successes share one stretch of numbers: 294, 296 and 297 tell what was done, 295,
// 298 and 299 what was not. A range test cannot tell the two apart.
#define IDS_FAILED_SECURE_DRIVE              298
#define IDS_FEATURES_FAILED                  299
#define IDS_FAILURE_REASON                   300
#define IDS_FAILED_DEVICE                    1027
#define IDS_DEVICE_MODULE_MISSING            1114
#define IDS_DRIVES_NOT_MOVED                 5382
#define IDS_FEATURES_NOT_SET_UP              5383
#define IDS_DRIVE_NEEDS_CERTIFICATE          5384
#define IDS_KEY_NOT_CREATED                  5391
#define IDS_RESET_NOT_SAVED                  5392
#define IDS_RUN_AGAIN_FOR_KEY                5393
#define IDS_BACKUP_NOT_WRITTEN               5394
#define IDS_RECORD_GIVEN_UP                  5395
#define IDS_DRIVE_NOT_READY                  5396
#define IDS_DRIVE_NOT_LOADED_ADVICE          5397
#define IDS_OLD_KEY_REMOVED                  5402
#define IDS_SYNCHRONIZATION_FAILED           5403
#define IDS_RUN_AGAIN_TO_SYNCHRONIZE         5404
#define IDS_FEATURES_NOT_READ                5410
#define IDS_CHOICES_NOT_PREPARED             5411
// The advice to run again is a string apart from the reasons, 5410 and 5411, just as 5404 stands
// apart from 5403.
#define IDS_RUN_AGAIN_FOR_FEATURES           5412
#define IDS_START_NOT_READ                   5415
#define IDS_RUN_AGAIN_LATER                  5416

// What a rollback could not undo
#define IDS_LEFT_BEHIND                      5385
#define IDS_LEFT_DEVICE_RECORD               5386
#define IDS_LEFT_FOLDER                      5387
#define IDS_LEFT_SECURE_DRIVE                5388
// For a drive that may or may not be left; IDS_LEFT_SECURE_DRIVE, 5388, states it as a fact.
#define IDS_LEFT_SECURE_DRIVE_PERHAPS        5389
#define IDS_LEFT_DEVICE_RECORD_KEPT          5390
#define IDS_LEFT_UNNAMED_SECURE_DRIVE        5400
#define IDS_LEFT_RESET_FILE                  5420
#define IDS_LEFT_RESET_FILE_NOT_PUT_BACK     5421
#define IDS_LEFT_RESET_FILE_COPY             5422
