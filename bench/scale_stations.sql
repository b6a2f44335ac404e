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

CREATE TEMP TABLE latency AS
SELECT reader AS station, count(*) AS rows,
       percentile_disc(0.5) WITHIN GROUP (ORDER BY lat) AS lat_p50,
       percentile_disc(0.95) WITHIN GROUP (ORDER BY lat) AS lat_p95,
       max(lat) AS lat_max,
       round(100.0 * count(*) FILTER (WHERE lat > 400) / count(*), 2) AS over_400
FROM (SELECT reader, (arrived - v + :day) % :day AS lat FROM w WHERE tag ~ '^[0-9]+$') t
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
\echo 'what it read from the next station (latency in ms, share above 400 ms), its rows per second,'
\echo 'served cycles read in part, stretches over 400 ms without a row (and the longest, ms), and'
\echo 'the cycles of its own that its reader never saw.'
SELECT l.station, p.period_mean, s.work_mean, s.work_p95, s.pause_mean, l.lat_p50, l.lat_p95, l.lat_max,
       l.over_400 AS "over_400_%",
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

-- Each pair (a reader and the station it reads), against the targets. A value's age has a floor
-- the pair cannot change: the serving station takes its clock at the end of its cycle (the
-- system variables' stage) and its variables take it at the start of the next, one period later;
-- the reader's phase against the server adds a constant 0 to 1 period; and a reader whose reads
-- come at the server's change of cycle is served the cycle before (ZMR5ServedCycles), one period
-- more, so that it neither misses a cycle nor takes one twice. So a pair's median age lies
-- between 1 and 2.5 periods by the cycle order alone. What the R5 path decides is whether the
-- reader gets its cycle every time: its p95 at most half a period above its own median (it slips
-- a cycle in fewer than one read in twenty), and no served cycle unread. The worst pair is the
-- one furthest over (or nearest to) the slip target, then the most cycles unread.
CREATE TEMP TABLE pairs AS
SELECT l.station AS reader, a.server, l.lat_p50, l.lat_p95, l.lat_p95 - l.lat_p50 AS slip,
       p.skipped, p.max_v - p.min_v + 1 AS cycles
FROM latency l
JOIN (SELECT DISTINCT reader, server FROM w) a ON a.reader = l.station
JOIN (SELECT server, min(v) AS min_v, max(v) AS max_v,
             max(v) - min(v) + 1 - count(DISTINCT v) AS skipped
      FROM w WHERE tag = 'cycles' GROUP BY server) p ON p.server = a.server;
\echo 'The worst pair (targets: p95 age at most half a period above the pair''s median, no served'
\echo 'cycle unread; the median itself is 1 to 2.5 periods by the cycle order):'
SELECT format('worst pair: station %s reading station %s: age p50 %s ms, p95 %s ms (%s periods, '
              '%s ms above the median), %s of %s served cycles unread; pairs slipping over half '
              'a period: %s, pairs with cycles unread: %s, pairs over 1.5 periods at p95: %s',
              reader, server, lat_p50, lat_p95, round(lat_p95 / :period::numeric, 2), slip,
              skipped, cycles,
              (SELECT count(*) FROM pairs WHERE slip > 0.5 * :period),
              (SELECT count(*) FROM pairs WHERE skipped > 0),
              (SELECT count(*) FROM pairs WHERE lat_p95 > 1.5 * :period)) AS worst
FROM pairs ORDER BY slip DESC, skipped DESC LIMIT 1;
SELECT CASE WHEN count(*) FILTER (WHERE slip > 0.5 * :period OR skipped > 0) = 0
                 AND count(*) > 0
            THEN 'targets: met' ELSE 'targets: missed' END AS verdict
FROM pairs;
