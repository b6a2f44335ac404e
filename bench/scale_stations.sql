-- The figures of bench/scale_stations.sh from the archive table: psql variables start and end (the
-- window, with their zone), tz (the stations' offset from UTC, for their clock's milliseconds of
-- the day) and values (tags per station). Tag names are s<reader>_from_<server>_<tag>, the tag a
-- value's number or one of the serving station's statistics (cycles, work, pause).
SET TIME ZONE INTERVAL :'tz' HOUR TO MINUTE;
\set day 86400000

CREATE TEMP TABLE w AS
SELECT substr(split_part(elem_name, '_', 1), 2)::int AS reader,
       split_part(elem_name, '_', 3)::int AS server,
       split_part(elem_name, '_', 4) AS tag,
       time_tz, record_time, current_value::bigint AS v,
       (extract(epoch FROM time_tz::time) * 1000)::bigint AS arrived
FROM archive
WHERE time_tz >= :'start'::timestamptz AND time_tz < :'end'::timestamptz;
CREATE INDEX ON w (reader, tag, time_tz);
ANALYZE w;

-- The serving station's period: over the window, the reader's time between its first and last
-- reading of the counter over the cycles counted meanwhile; and the cycles the reader never saw.
CREATE TEMP TABLE period AS
SELECT server AS station,
       round((extract(epoch FROM max(time_tz) - min(time_tz)) * 1000 /
              nullif(max(v) - min(v), 0))::numeric, 1) AS period_mean,
       max(v) - min(v) + 1 - count(DISTINCT v) AS skipped
FROM w WHERE tag = 'cycles' GROUP BY server;

-- The serving station's work and pause per cycle as it counted them (microseconds).
CREATE TEMP TABLE split AS
SELECT server AS station,
       round(avg(v) FILTER (WHERE tag = 'work') / 1000.0, 1) AS work_mean,
       round(percentile_disc(0.95) WITHIN GROUP (ORDER BY v) FILTER (WHERE tag = 'work') / 1000.0,
             1) AS work_p95,
       round(avg(v) FILTER (WHERE tag = 'pause') / 1000.0, 1) AS pause_mean
FROM w WHERE tag IN ('work', 'pause')
GROUP BY server;

-- A value's age at the reader: its arrival minus the serving station's clock at the end of the
-- cycle that served it. A served value is the clock its variables took at the start of that
-- cycle, which the station read at the end of the cycle before (its system variables' stage),
-- so the clock at the end of the serving cycle is the same tag's next value. (The clock in the
-- value itself, one period older by the cycle's order, is "clock" below.)
CREATE TEMP TABLE ended AS
SELECT reader, tag, v, lead(v) OVER (PARTITION BY reader, tag ORDER BY first) AS ended
FROM (SELECT reader, tag, v, min(time_tz) AS first FROM w WHERE tag ~ '^[0-9]+$'
      GROUP BY reader, tag, v) d;
CREATE TEMP TABLE latency AS
SELECT reader AS station, count(*) AS rows,
       percentile_disc(0.5) WITHIN GROUP (ORDER BY age) AS age_p50,
       percentile_disc(0.95) WITHIN GROUP (ORDER BY age) AS age_p95,
       max(age) AS age_max,
       percentile_disc(0.5) WITHIN GROUP (ORDER BY lat) AS lat_p50,
       percentile_disc(0.95) WITHIN GROUP (ORDER BY lat) AS lat_p95
FROM (SELECT w.reader, (w.arrived - w.v + :day) % :day AS lat,
             (w.arrived - e.ended + :day) % :day AS age
      FROM w JOIN ended e USING (reader, tag, v)
      WHERE e.ended IS NOT NULL) t
GROUP BY reader;

-- A served cycle that the reader's tags archived in part: the R5 read of the tags straddled the
-- serving station's update of its values, so some tags took the cycle's value and the others the
-- next one (no sample lost: each tag archived each value it read).
CREATE TEMP TABLE torn AS
SELECT reader AS station, count(*) FILTER (WHERE n < :values) AS torn
FROM (SELECT reader, v, count(*) AS n, min(time_tz) AS first, max(time_tz) AS last
      FROM w WHERE tag ~ '^[0-9]+$' GROUP BY reader, v) t
WHERE first > :'start'::timestamptz + interval '1 s' AND last < :'end'::timestamptz - interval '1 s'
GROUP BY reader;

-- Stretches of more than two periods in which a reader archived nothing: its cycle stood still,
-- or samples were lost in a block (the archive drops the oldest first).
CREATE TEMP TABLE gaps AS
SELECT reader AS station, count(*) FILTER (WHERE gap > interval '400 ms') AS gaps,
       round(extract(epoch FROM max(gap)) * 1000) AS gap_max
FROM (SELECT reader, time_tz - lag(time_tz) OVER (PARTITION BY reader ORDER BY time_tz) AS gap
      FROM w) t
GROUP BY reader;

\echo
\echo 'Per station: the period it held and its work and pause per cycle as it counted them (ms),'
\echo 'the age of what it read from the next station (ms, since the end of the cycle that served'
\echo 'it) and the clock in the value (ms, a period older), its rows per second, served cycles'
\echo 'read in part, stretches over 400 ms without a row (and the longest, ms), and the cycles of'
\echo 'its own that its reader never saw.'
SELECT l.station, p.period_mean, s.work_mean, s.work_p95, s.pause_mean, l.age_p50, l.age_p95,
       l.age_max, l.lat_p50 AS clock_p50, l.lat_p95 AS clock_p95,
       round(l.rows / extract(epoch FROM :'end'::timestamptz - :'start'::timestamptz), 0) AS "rows/s",
       coalesce(t.torn, 0) AS torn, g.gaps, g.gap_max, p.skipped
FROM latency l
LEFT JOIN period p ON p.station = l.station
LEFT JOIN split s ON s.station = l.station
LEFT JOIN torn t ON t.station = l.station
LEFT JOIN gaps g ON g.station = l.station
ORDER BY l.station;

\echo 'All stations: samples of the window per second, rows written per second by their record'
\echo 'times, and how far the writing lagged behind the samples (ms).'
SELECT round(count(*) / extract(epoch FROM :'end'::timestamptz - :'start'::timestamptz), 0)
           AS "samples/s",
       (SELECT round(count(*) / extract(epoch FROM :'end'::timestamptz - :'start'::timestamptz), 0)
        FROM archive
        WHERE record_time >= :'start'::timestamptz AND record_time < :'end'::timestamptz)
           AS "written/s",
       round(percentile_disc(0.5) WITHIN GROUP (ORDER BY lag)) AS lag_p50,
       round(percentile_disc(0.95) WITHIN GROUP (ORDER BY lag)) AS lag_p95,
       round(max(lag)) AS lag_max
FROM (SELECT extract(epoch FROM record_time - time_tz) * 1000 AS lag FROM w) t;

-- Each pair (a reader and the station it reads), against the targets: the age at p95 with the
-- serving station's work per cycle at p95 (a value its drivers read at the start of the cycle
-- is older by that) at most 1.2 periods, no served cycle unread, and the serving station's
-- period held within 1 %. The worst pair is the one of the highest such age, then the most
-- cycles unread.
CREATE TEMP TABLE pairs AS
SELECT l.station AS reader, a.server, l.age_p50, l.age_p95, s.work_p95,
       l.age_p95 + coalesce(s.work_p95, 0) AS age_from_start, p.skipped,
       p.max_v - p.min_v + 1 AS cycles, pm.period_mean
FROM latency l
JOIN (SELECT DISTINCT reader, server FROM w) a ON a.reader = l.station
JOIN (SELECT server, min(v) AS min_v, max(v) AS max_v,
             max(v) - min(v) + 1 - count(DISTINCT v) AS skipped
      FROM w WHERE tag = 'cycles' GROUP BY server) p ON p.server = a.server
LEFT JOIN split s ON s.station = a.server
LEFT JOIN period pm ON pm.station = a.server;
\echo 'The worst pair (targets: age p95 with the serving station''s work p95 at most 1.2 periods,'
\echo 'no served cycle unread, the serving station''s period within 1 %):'
SELECT format('worst pair: station %s reading station %s: age p50 %s ms, p95 %s ms, with the '
              'serving station''s work p95 %s ms (%s periods), %s of %s served cycles unread; '
              'pairs over 1.2 periods: %s, pairs with cycles unread: %s, stations off the '
              'period: %s',
              reader, server, age_p50, age_p95, age_from_start,
              round(age_from_start / :period::numeric, 2), skipped, cycles,
              (SELECT count(*) FROM pairs WHERE age_from_start > 1.2 * :period),
              (SELECT count(*) FROM pairs WHERE skipped > 0),
              (SELECT count(*) FROM pairs
               WHERE period_mean IS NULL OR abs(period_mean - :period) > 0.01 * :period))
           AS worst
FROM pairs ORDER BY age_from_start DESC, skipped DESC LIMIT 1;
SELECT CASE WHEN count(*) FILTER (WHERE age_from_start > 1.2 * :period OR skipped > 0
                                  OR period_mean IS NULL
                                  OR abs(period_mean - :period) > 0.01 * :period) = 0
                 AND count(*) > 0
            THEN 'targets: met' ELSE 'targets: missed' END AS verdict
FROM pairs;
