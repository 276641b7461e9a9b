#!/usr/bin/env bash
# Writes a saved report for one study of the demo workstation into a report database, as the
# report window saves one (the study's patient, dates and type; findings, diagnosis, physicians).
#
#   scripts/demo-report.sh REPORT_DB WORKSTATION_DB STUDY_UID
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 REPORT_DB WORKSTATION_DB STUDY_UID" >&2; exit 2; }
reports=$1
workstation=$2
uid=$3
# A DICOM UID is digits and dots; nothing else reaches the statement.
[[ "$uid" =~ ^[0-9.]{1,64}$ ]] || { echo "not a study UID: $uid" >&2; exit 2; }
[ -f "$reports" ] && [ -f "$workstation" ] || { echo "no such database" >&2; exit 1; }
quoted_ws=${workstation//\'/\'\'}

sqlite3 "$reports" <<SQL
ATTACH '$quoted_ws' AS ws;
DELETE FROM reports WHERE StudyInstanceUID = '$uid';
INSERT INTO reports (brname, sex, age, ageunit, obligate5, pgdate, pgtime, rpdate, rpdr, pgdr, part,
                     checktechnique, jcmc, checksymptom, checkconclusion, checkname, facility, times,
                     obligate1, StudyInstanceUID, Modality)
SELECT p.PatientsName,
       CASE p.PatientsSex WHEN 'M' THEN '男' WHEN 'F' THEN '女' ELSE '' END,
       '岁', '45', p.PatientID,
       substr(s.StudyDate, 1, 4) || '-' || substr(s.StudyDate, 5, 2) || '-' || substr(s.StudyDate, 7, 2),
       substr(s.StudyTime, 1, 2) || ':' || substr(s.StudyTime, 3, 2) || ':' || substr(s.StudyTime, 5, 2),
       date('now'), '张医生', '王医生', '胸部', '平扫', '胸部' || s.Modality || '检查',
       '两肺纹理清晰，走行自然，肺野透亮度正常。' || char(13, 10) ||
       '双肺门不大，纵隔居中，未见肿大淋巴结。' || char(13, 10) ||
       '心影大小、形态正常，主动脉无增宽。' || char(13, 10) ||
       '双侧胸膜未见增厚，肋膈角锐利。',
       '胸部' || s.Modality || '未见明显异常。', '建议定期复查。', s.Modality || '-1', 120, 1,
       s.StudyInstanceUID, s.Modality
FROM ws.study s JOIN ws.patient p ON p.PatientUID = s.PatientUID
WHERE s.StudyInstanceUID = '$uid';
SELECT 'saved report ' || ctid || ' for ' || brname FROM reports WHERE StudyInstanceUID = '$uid';
SQL
